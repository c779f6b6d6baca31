/*
 * Converts texts between a SOU file and certificate fields, changing only codes 90 to 93 and
 * passing others through.
 */
#include "exchange/SouFieldText.h"

#include "platform/web/PageCompat.h"

bool IsMarkupField(int code)
{
    return code >= 90 && code <= 93;
}

QString FieldValueFromSou(int code, const QString& text)
{
    return IsMarkupField(code) ? web::textAsMarkup(text) : text;
}

QString SouTextOfField(int code, const QString& value)
{
    return IsMarkupField(code) ? web::markupAsText(value) : value;
}
