#include "templates/FreeTextField.h"

#include "certificate/CertificateDocument.h"
#include "core/storage/XMLStale.h"
#include "platform/xml/XmlDocument.h"

namespace templates {

namespace {

// The new field, visible in every layout: 10 mm from the left, its baseline 10 mm from
// the top, 20 × 4 mm, Arial 10 pt.
QString freeTextFieldXml()
{
    return QStringLiteral("<F><FIELD id=\"\" type=\"%1\" to=\"0\" content=\"Dopisek\">"
                          "<LAYF vis=\"1\" l=\"10\" t=\"10.00\" w=\"20\" h=\"4\" i=\"0\" lh=\"\" al=\"left\" f=\"Arial\" "
                          "s=\"10\" at=\"\"/></FIELD></F>")
        .arg(6);
}

} // namespace

bool AddFreeTextField(CertificateDocument& document, int page)
{
    if (page < 0 || page >= document.PageCount())
        return false;
    xml::XmlDocument scratch;
    if (!scratch.loadXml(freeTextFieldXml()))
        return false;
    xml::XmlNode field = scratch.documentElement().child(0);
    const xml::XmlNode layf = field.child(0);
    while (field.childCount() < document.LayoutCount())
        field.appendChild(layf.cloneNode(true));

    xml::XmlNode variable = document.Page(page).child(2);
    variable.appendChild(document.dom().importNode(field, true));
    // The values are bound to the fields by position: the pupil's values of the page at
    // the page's position get the new empty value at the end.
    for (int pupil = 0; pupil < document.PupilCount(); ++pupil) {
        xml::XmlNode values = document.Person(pupil).child(page);
        if (!values.isNull())
            values.appendChild(ClonePrototype(document.dom(), QStringLiteral("FIELDV")));
    }
    document.SetModified(true);
    return true;
}

} // namespace templates
