// The page side of the program's page host. It is put into every page the program shows
// (after Qt's qwebchannel.js, before the page's own markup is parsed) and is the page's
// only road to the program:
// - it reports the page's state to the program: the body's attributes, the scroll
//   position, and the elements the body's attributes name (such as the field being
//   edited and the field just left), each with its text, markup and attributes;
// - it reports clicks and context-menu requests, and what the page's script reports by
//   name (CertivoPage.notify);
// - it carries out the program's writes, in the order the program made them, and answers
//   the program's flush with the whole state of the page.
//
// For the page's own script:
//   CertivoPage.notify(name, detail)  report something by name (detail: a plain object),
//                                     e.g. the designer's selection or geometry
//   CertivoPage.report([ids])         report the state now, with these elements as well
//   CertivoPage.onReady(fn)           run fn once the page talks to the program
//   CertivoPage.isReady()
// The body's attributes are reported whenever they change, so a script that records the
// field being edited in the body attribute "edited" and the field left in "changed"
// (document.body.setAttribute) has told the program already.
(function () {
    'use strict';
    if (window.CertivoPage)
        return;

    var host = null;        // the program's channel object
    var ready = false;
    var applied = 0;        // the sequence number of the last write carried out
    var keys = 0;           // key downs and ups that reached the page
    var readyHandlers = [];
    var touched = {};       // elements written since the last report
    var edits = {};         // the user's edits (input events) of each element since the page loaded
    var reportPending = false;
    var scrollTimer = 0;
    var page = String(location.pathname).replace(/^\//, '');

    function attributesOf(element) {
        var result = {};
        for (var i = 0; i < element.attributes.length; ++i)
            result[element.attributes[i].name] = element.attributes[i].value;
        return result;
    }

    function elementState(element) {
        return { id: element.id, text: element.innerText, html: element.innerHTML,
                 attributes: attributesOf(element), edits: edits[element.id] || 0 };
    }

    function isItem(element) {
        return element && element.id && element !== document.body
            && element !== document.documentElement && element !== document.head;
    }

    function scrollPosition() {
        var scroller = document.scrollingElement || document.body;
        return scroller ? [scroller.scrollLeft, scroller.scrollTop] : [0, 0];
    }

    // The page's state; all: every element with an id, else the ones the body's
    // attributes name, the ones written since the last report and the ones asked for.
    function state(all, ids) {
        var body = document.body;
        var result = { page: page, seq: applied, keys: keys, full: !!all,
                       body: body ? attributesOf(body) : {}, scroll: scrollPosition(),
                       elements: [] };
        var i;
        if (all) {
            var elements = document.querySelectorAll('[id]');
            for (i = 0; i < elements.length; ++i)
                if (isItem(elements[i]))
                    result.elements.push(elementState(elements[i]));
        } else {
            var wanted = {};
            var name;
            for (name in result.body)
                wanted[result.body[name]] = true;
            for (name in touched)
                wanted[name] = true;
            for (i = 0; ids && i < ids.length; ++i)
                wanted[ids[i]] = true;
            for (name in wanted) {
                var element = name ? document.getElementById(name) : null;
                if (isItem(element))
                    result.elements.push(elementState(element));
            }
        }
        touched = {};
        return result;
    }

    function report(ids) {
        if (ready)
            host.report(state(false, ids));
    }

    // Several changes in one script turn make one report.
    function scheduleReport() {
        if (!ready || reportPending)
            return;
        reportPending = true;
        Promise.resolve().then(function () {
            reportPending = false;
            report();
        });
    }

    function innermostWithId(node) {
        while (node && node.nodeType !== 1)
            node = node.parentNode;
        for (; node && node !== document.body && node !== document.documentElement; node = node.parentNode)
            if (node.id)
                return node.id;
        return '';
    }

    function modifiersOf(event) {
        return { shift: !!event.shiftKey, ctrl: !!event.ctrlKey, alt: !!event.altKey, meta: !!event.metaKey };
    }

    function sendEvent(kind, name, event, detail) {
        if (!ready)
            return;
        var message = { kind: kind, name: name, target: '', x: 0, y: 0, button: -1,
                        modifiers: {}, detail: detail || {} };
        if (event) {
            message.target = innermostWithId(event.target);
            message.x = event.clientX;
            message.y = event.clientY;
            message.button = event.button;
            message.modifiers = modifiersOf(event);
        }
        host.event(message, state(false, message.target ? [message.target] : []));
    }

    // The user's caret and selection in an element, as positions in its text, while he is
    // typing in it; null otherwise. A write of the program replaces the element's content,
    // after which the engine would put the caret at its start: the positions take the
    // caret and the selection back to where the user had them. A line break counts as one
    // character and a line feed in the markup (which the page shows as nothing) as none,
    // so a position means the same before and after the program writes its own markup.
    function shownText(node) {
        if (node.nodeType === 3)
            return node.data.replace(/\n/g, '');
        if (node.nodeName === 'BR')
            return '\n';
        var text = '';
        for (var child = node.firstChild; child; child = child.nextSibling)
            text += shownText(child);
        return text;
    }

    function visibleLength(node) {
        return shownText(node).length;
    }

    function positionOf(element, node, offset) {
        var before = document.createRange();
        before.setStart(element, 0);
        before.setEnd(node, offset);
        return visibleLength(before.cloneContents());
    }

    function pointAt(element, position) {
        var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node.nodeType === 3) {
                for (var i = 0; i < node.data.length; ++i) {
                    if (node.data[i] === '\n')
                        continue;
                    if (position === 0)
                        return { node: node, offset: i };
                    --position;
                }
                if (position === 0)
                    return { node: node, offset: node.data.length };
            } else if (node.nodeName === 'BR') {
                if (position === 0)
                    return { node: node.parentNode, offset: Array.prototype.indexOf.call(node.parentNode.childNodes, node) };
                --position;
            }
        }
        return { node: element, offset: element.childNodes.length };
    }

    function caretIn(element) {
        var selection = window.getSelection();
        var active = document.activeElement;
        if (!selection || !selection.rangeCount || !active || !(element === active || element.contains(active)))
            return null;
        if (!element.contains(selection.anchorNode) || !element.contains(selection.focusNode))
            return null;
        return { anchor: positionOf(element, selection.anchorNode, selection.anchorOffset),
                 focus: positionOf(element, selection.focusNode, selection.focusOffset) };
    }

    function restoreCaret(element, caret) {
        var anchor = pointAt(element, caret.anchor);
        var focus = pointAt(element, caret.focus);
        window.getSelection().setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
    }

    // The text a write would leave an element showing, as shownText() counts it; a
    // no-break blank counts as a blank, since the engine shows blanks typed side by side
    // as both.
    function sameText(a, b) {
        return a.replace(/\u00a0/g, ' ') === b.replace(/\u00a0/g, ' ');
    }

    function textOfWrite(op) {
        if (op.op === 'text')
            return op.value.replace(/\r/g, '');
        var markup = document.createElement('template');
        markup.innerHTML = op.value;
        return shownText(markup.content);
    }

    // Writes of the program that would change the text of the element the user is typing
    // in (the value it stored, trimmed or put in its usual form), held until he leaves the
    // element: what he typed stays as he typed it while he goes on typing. Each is carried
    // out when he leaves it, unless he has changed the element since (the program then
    // stores his new text and writes again). id: {op, edits}
    var held = {};

    // Markup the element already has is not written again. A write that keeps the text the
    // user is typing in (its short words bound, its lines in the program's own markup), or
    // that takes back what he typed (op.now: a value refused), is carried out at once and
    // leaves his caret and selection where they were, as far as the text still reaches.
    function write(element, op) {
        delete held[op.id];
        var isText = op.op === 'text';
        if ((isText ? element.innerText : element.innerHTML) !== op.value) {
            var caret = caretIn(element);
            if (caret && !op.now && !sameText(shownText(element), textOfWrite(op))) {
                held[op.id] = { op: op, edits: edits[op.id] || 0 };
                return;
            }
            if (isText)
                element.innerText = op.value;
            else
                element.innerHTML = op.value;
            if (caret)
                restoreCaret(element, caret);
        }
        if (!isText && op.cls !== undefined)
            element.className = op.cls;
    }

    // Once the focus has moved: what was held for an element the user is no longer typing
    // in is carried out. The page losing the focus to another window (a message, the wait
    // window) leaves the caret where it was: the user comes back to the same place.
    function focusMoved() {
        Promise.resolve().then(function () {
            var writes = held;
            held = {};
            for (var id in writes) {
                var element = document.getElementById(id);
                if (element && (edits[id] || 0) === writes[id].edits) {
                    write(element, writes[id].op);
                    if (!held[id]) {
                        touched[id] = true;
                        scheduleReport();
                    }
                }
            }
        });
    }

    function perform(ops) {
        var flushToken = 0;
        for (var i = 0; i < ops.length; ++i) {
            var op = ops[i];
            try {
                var element = op.id ? document.getElementById(op.id) : null;
                switch (op.op) {
                case 'body':
                    if (document.body)
                        document.body.setAttribute(op.name, op.value);
                    break;
                case 'html':
                case 'text':
                    if (element) {
                        write(element, op);
                        touched[op.id] = true;
                    }
                    break;
                case 'attr':
                    if (element) {
                        element.setAttribute(op.name, op.value);
                        touched[op.id] = true;
                    }
                    break;
                case 'scroll':
                    window.scrollTo(op.x, op.y);
                    break;
                case 'call':
                    if (typeof window[op.name] === 'function')
                        window[op.name].apply(window, op.args || []);
                    break;
                case 'flush':
                    flushToken = op.token;
                    break;
                }
            } catch (error) {
                console.error('page host: ' + op.op + ': ' + error);
            }
            applied = op.seq;
        }
        if (flushToken)
            host.flushed(flushToken, state(true));
        else if (Object.keys(touched).length)
            report();
    }

    function start() {
        ready = true;
        new MutationObserver(scheduleReport).observe(document.body, { attributes: true });
        host.ready(state(true));
        var handlers = readyHandlers;
        readyHandlers = [];
        for (var i = 0; i < handlers.length; ++i)
            handlers[i]();
    }

    // Counted before anything else sees them, so the program can tell when every key it
    // passed on has reached the page.
    function countKey() { ++keys; }
    window.addEventListener('keydown', countKey, true);
    window.addEventListener('keyup', countKey, true);

    // The user's typing, pasting or deleting in an element: the program stores a field
    // only when the user changed it, not when the browser merely writes it differently.
    window.addEventListener('input', function (event) {
        var id = innermostWithId(event.target);
        if (id)
            edits[id] = (edits[id] || 0) + 1;
    }, true);

    // Leaving an element, for another one of the page or for none (a click beside the
    // fields), carries out what was held for it.
    window.addEventListener('focusin', focusMoved, true);
    window.addEventListener('focusout', focusMoved, true);

    // Seen after the page's own handlers, so the state sent is the one they left.
    window.addEventListener('click', function (event) {
        sendEvent('click', 'click', event);
    }, false);
    // Seen first, so a page that stops the event still has it reported; the browser's
    // own menu never shows.
    window.addEventListener('contextmenu', function (event) {
        event.preventDefault();
        sendEvent('contextmenu', 'contextmenu', event);
    }, true);
    window.addEventListener('scroll', function () {
        if (scrollTimer)
            return;
        scrollTimer = setTimeout(function () {
            scrollTimer = 0;
            report();
        }, 100);
    }, true);

    window.CertivoPage = {
        notify: function (name, detail) { sendEvent('notice', String(name), null, detail); },
        report: function (ids) { report(ids); },
        onReady: function (handler) {
            if (ready)
                handler();
            else
                readyHandlers.push(handler);
        },
        isReady: function () { return ready; }
    };

    if (typeof qt === 'undefined' || !qt.webChannelTransport)
        return; // a page without a channel: shown without events
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.certivoHost;
        host.perform.connect(perform);
        // Complete as the program means it: parsed, its script run, its pictures loaded.
        if (document.readyState === 'complete')
            start();
        else
            window.addEventListener('load', start);
    });
}());
