#pragma once
// Texts crafted for the XML load's limits, small enough for any test.
#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace testing_support {

// One attribute more than the load allows on an element, each with a blank before it.
inline QByteArray tooManyAttributes()
{
    QByteArray attributes;
    for (int k = 0; k < xml::limits::AttributesPerElement + 1; ++k)
        attributes += " a" + QByteArray::number(k) + "=\"\"";
    return attributes;
}

// The text with the first start tag of `element` put on a line of its own and given
// tooManyAttributes(): refused with "Element „element” ma zbyt wiele atrybutów" and that
// line.
inline QByteArray withTooManyAttributes(QByteArray text, const QByteArray& element)
{
    const QByteArray tag = "<" + element + " ";
    const qsizetype at = text.indexOf(tag);
    EXPECT_GE(at, 0) << element.toStdString();
    return at < 0 ? text : text.replace(at, tag.size(), "\n<" + element + tooManyAttributes() + " ");
}

} // namespace testing_support
