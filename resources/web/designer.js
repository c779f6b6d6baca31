// The template designer's page script. The data fields ("itemv" n) are selected by a
// click, by Shift+click or by drawing a rectangle, moved with the arrow keys (Ctrl: a
// quarter of a millimetre), sized with Shift and the arrows, aligned with Ctrl+L, E, R
// and J, and typed into after a double click.
//
// Geometry lives in each element's attributes wx, wy, wi and he (millimetres, written
// with "." and at most two decimals); the element's style follows them. The script
// reports what it changes as it changes it (selection, place, size, alignment), so the
// right click's command finds the page as it stands; the program reads the whole page
// back after a flush, and the page library tells it about right clicks.
window.onerror = function () { return true; };

var MmPerPixel = 25.4 / 96;   // CSS pixels are 96 to the inch
var band = null;              // the rectangle being drawn: its start in mm
var bandKept = null;          // the last rectangle drawn {x, y, w, h}

function Num(element, name) {
    var value = parseFloat(element.getAttribute(name));
    return isNaN(value) ? 0 : value;
}

function Round2(value) {
    return Math.round(value * 100) / 100;
}

function SetNum(element, name, value) {
    element.setAttribute(name, String(Round2(value)));
}

function DataFields() {
    return document.querySelectorAll('div[id^="itemv"]');
}

function IsSelected(element) {
    return element.getAttribute('selected') == 'true';
}

// The program learns of every change of a field (selection, place, size, alignment) at
// once, so the context menu acts on the fields as they stand without waiting for the
// page: a right click still on its way through the browser would hold a wait up.
var changedReport = null;
function ReportChange(element) {
    if (!window.CertivoPage)
        return;
    if (!changedReport) {
        changedReport = [];
        Promise.resolve().then(function () {
            var ids = changedReport;
            changedReport = null;
            CertivoPage.report(ids);
        });
    }
    changedReport.push(element.id);
}

function MarkSelected(element, selected) {
    element.className = selected ? 'mydivsel' : 'mydiv';
    element.setAttribute('selected', selected ? 'true' : 'false');
    ReportChange(element);
}

function SelectedFields() {
    var result = [];
    var fields = DataFields();
    for (var i = 0; i < fields.length; ++i)
        if (IsSelected(fields[i]))
            result.push(fields[i]);
    return result;
}

function Defocus(element) {
    if (element && document.activeElement === element)
        element.blur();
}

function UnselectAll(except) {
    var fields = DataFields();
    for (var i = 0; i < fields.length; ++i)
        if (fields[i] !== except && IsSelected(fields[i])) {
            MarkSelected(fields[i], false);
            Defocus(fields[i]);
        }
}

function Editing(element) {
    return element && element.getAttribute('contenteditable') == 'true';
}

// A click on a data field selects it (Shift: toggles it among the others). The click
// stops here, so the page does not select again by the last rectangle.
function SelectObject(element) {
    var ev = window.event;
    if (ev)
        ev.stopPropagation();
    if (Editing(element))
        return;
    var shift = ev && ev.shiftKey;
    if (!shift)
        UnselectAll(element);
    if (shift || !IsSelected(element))
        MarkSelected(element, !IsSelected(element));
    element.focus();
}

// A press on a data field never starts a rectangle; a right press selects a field that
// is not selected yet (Shift: in addition to the others).
function ItemMouseDown(element) {
    var ev = window.event;
    if (!ev)
        return;
    ev.stopPropagation();
    if (ev.button == 2 && !IsSelected(element)) {
        if (!ev.shiftKey)
            UnselectAll(element);
        MarkSelected(element, true);
        element.focus();
    }
}

// A press on a fixed text or a picture starts no rectangle.
function CancelAction() {
    var ev = window.event;
    if (ev)
        ev.stopPropagation();
}

function BandElement() {
    return document.getElementById('selection');
}

function ShowBand(x, y, w, h) {
    var element = BandElement();
    element.style.left = x + 'mm';
    element.style.top = y + 'mm';
    element.style.width = w + 'mm';
    element.style.height = h + 'mm';
    element.style.visibility = 'visible';
}

function HideBand() {
    BandElement().style.visibility = 'hidden';
}

// Page coordinates, so a scrolled page draws where the mouse is.
function PageMm(ev) {
    return { x: Math.round(ev.pageX * MmPerPixel), y: Math.round(ev.pageY * MmPerPixel) };
}

function WindowMouseDown(ev) {
    if (ev.button != 0 || ev.shiftKey || ev.ctrlKey)
        return;
    var at = PageMm(ev);
    band = { startX: at.x, startY: at.y, x: at.x, y: at.y, w: 0, h: 0 };
    ShowBand(at.x, at.y, 0, 0);
}

function WindowMouseMove(ev) {
    if (!band)
        return;
    var at = PageMm(ev);
    var dx = at.x - band.startX, dy = at.y - band.startY;
    band.x = dx < 0 ? at.x : band.startX;
    band.y = dy < 0 ? at.y : band.startY;
    band.w = Math.abs(dx);
    band.h = Math.abs(dy);
    ShowBand(band.x, band.y, band.w, band.h);
}

function WindowMouseUp() {
    if (!band)
        return;
    var element = BandElement();
    element.setAttribute('wx', String(band.x));
    element.setAttribute('wy', String(band.y));
    element.setAttribute('wi', String(band.w));
    element.setAttribute('he', String(band.h));
    bandKept = { x: band.x, y: band.y, w: band.w, h: band.h };
    band = null;
    HideBand();
}

// Selects the data fields that lie wholly inside the last rectangle.
function SelectAllInRegion(shift) {
    if (!bandKept)
        return;
    var fields = DataFields();
    var last = null;
    for (var i = 0; i < fields.length; ++i) {
        var f = fields[i];
        var l = Num(f, 'wx'), t = Num(f, 'wy');
        var inside = l > bandKept.x && t > bandKept.y && l + Num(f, 'wi') < bandKept.x + bandKept.w
            && t + Num(f, 'he') < bandKept.y + bandKept.h;
        if (inside) {
            MarkSelected(f, true);
            last = f;
        } else if (!shift && IsSelected(f)) {
            MarkSelected(f, false);
        }
    }
    if (last)
        last.focus();
}

function Window_OnClick(ev) {
    SelectAllInRegion(ev && ev.shiftKey);
}

function WindowScroll() {
    if (band) {
        band = null;
        HideBand();
    }
}

function SelectAll() {
    var fields = DataFields();
    for (var i = 0; i < fields.length; ++i)
        MarkSelected(fields[i], true);
    if (fields.length)
        fields[fields.length - 1].focus();
}

function Place(element) {
    element.style.left = Num(element, 'wx') + 'mm';
    element.style.top = Num(element, 'wy') + 'mm';
    element.style.width = Num(element, 'wi') + 'mm';
    element.style.height = Num(element, 'he') + 'mm';
    ReportChange(element);
}

function MoveSelectedH(step) {
    var fields = SelectedFields();
    for (var i = 0; i < fields.length; ++i) {
        SetNum(fields[i], 'wx', Num(fields[i], 'wx') + step);
        Place(fields[i]);
    }
}

function MoveSelectedV(step) {
    var fields = SelectedFields();
    for (var i = 0; i < fields.length; ++i) {
        SetNum(fields[i], 'wy', Num(fields[i], 'wy') + step);
        Place(fields[i]);
    }
}

// Widths shrink only while above 2 mm, heights while above 3 mm.
function ChangeWidth(step) {
    var fields = SelectedFields();
    for (var i = 0; i < fields.length; ++i) {
        var w = Num(fields[i], 'wi');
        if (step > 0 || w > 2) {
            SetNum(fields[i], 'wi', w + step);
            Place(fields[i]);
        }
    }
}

function ChangeHeight(step) {
    var fields = SelectedFields();
    for (var i = 0; i < fields.length; ++i) {
        var h = Num(fields[i], 'he');
        if (step > 0 || h > 3) {
            SetNum(fields[i], 'he', h + step);
            Place(fields[i]);
        }
    }
}

function Clip(element) {
    element.style.clip = 'rect(0 ' + Num(element, 'wi') + 'mm ' + Num(element, 'he') + 'mm 0)';
    ReportChange(element);
}

function ChangeTextPosition(align) {
    var fields = SelectedFields();
    for (var i = 0; i < fields.length; ++i) {
        fields[i].style.textAlign = align;
        ReportChange(fields[i]);
    }
}

// Keys on a data field that is not being typed into; every key's own effect is kept
// from the page.
function ReactOnKey(element) {
    var ev = window.event;
    if (!ev || Editing(element))
        return;
    ev.preventDefault();
    var code = ev.keyCode;
    if (code >= 37 && code <= 40) {
        var horizontal = code == 37 || code == 39;
        var sign = code == 37 || code == 38 ? -1 : 1;
        if (ev.shiftKey) {
            if (horizontal)
                ChangeWidth(sign);
            else
                ChangeHeight(sign);
            Clip(element);
        } else {
            var step = ev.ctrlKey ? 0.25 : 1;
            if (horizontal)
                MoveSelectedH(sign * step);
            else
                MoveSelectedV(sign * step);
        }
        return;
    }
    if (ev.ctrlKey && !ev.altKey) {
        if (code == 76)
            ChangeTextPosition('left');
        else if (code == 69)
            ChangeTextPosition('center');
        else if (code == 82)
            ChangeTextPosition('right');
        else if (code == 74)
            ChangeTextPosition('justify');
    }
}

// A double click lets the field's caption be typed in place.
function DblClick(element) {
    var ev = window.event;
    if (ev)
        ev.stopPropagation();
    if (Editing(element))
        return;
    element.setAttribute('contenteditable', 'true');
    element.focus();
    var range = document.createRange();
    range.selectNodeContents(element);
    range.collapse(false);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
}

// Leaving a field that was typed into ends the typing and the selection; leaving a
// selected field for another one keeps the selection, so Shift+click can add to it.
function FieldExit(element) {
    if (!Editing(element))
        return;
    element.setAttribute('contenteditable', 'false');
    UnselectAll(null);
}

// Select all; printing, a new window and reloading are not the page's to do.
function WindowKeyDown(ev) {
    var code = ev.keyCode;
    if (ev.ctrlKey && !ev.altKey && code == 65 && !Editing(document.activeElement)) {
        ev.preventDefault();
        SelectAll();
        return false;
    }
    if (!ev.altKey && (code == 116 || (ev.ctrlKey && (code == 80 || code == 78)))) {
        ev.preventDefault();
        return false;
    }
    return true;
}

// The script stands in the head: the fields exist once the page is parsed.
document.addEventListener('DOMContentLoaded', function () {
    // Fields can take the focus (and with it the keys) without joining the tab order.
    var fields = DataFields();
    for (var i = 0; i < fields.length; ++i)
        fields[i].tabIndex = -1;
});
(function () {
    document.addEventListener('mousedown', WindowMouseDown, false);
    document.addEventListener('mousemove', WindowMouseMove, false);
    document.addEventListener('mouseup', WindowMouseUp, false);
    document.addEventListener('click', Window_OnClick, false);
    document.addEventListener('keydown', WindowKeyDown, true);
    window.addEventListener('scroll', WindowScroll, false);
})();
