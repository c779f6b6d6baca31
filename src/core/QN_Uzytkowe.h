#pragma once
// Small services every part of the certificate program calls: the error box, number
// and date conversions that never raise, suffix strippers, list helpers and a literal
// search-and-replace.
#include "core/TNr.h"
#include "platform/xml/XmlDocument.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QTreeView;

// The shared error box: error icon, the text, one OK button.
void ShowError(const QString& text);
// A message with a reason under it, on a line of its own; the message alone when there
// is no reason.
QString WithReason(const QString& message, const QString& reason);

// --- Numbers ---------------------------------------------------------------------

// The 32-bit integer written in text: optional leading blanks, an optional sign and
// decimal digits, nothing else. defaultValue for anything else, also out of range.
int StrToIntDefault(const QString& text, int defaultValue);

// The number written in text, read with the user's locale (no thousands separators).
// Under a locale whose decimal separator is "," a "." is taken as "," too, so "4.75"
// and "4,75" both read as 4.75 there. defaultValue for empty, malformed or infinite text.
double StrToFloatDefault(const QString& text, double defaultValue);

// The value with exactly two decimals and "." as the separator ("4.75", "-1.50",
// "1234.50"): the form of numbers in XML attributes.
QString FloatToXmlText(double value);
// The same with the user's locale's decimal separator, for the screen.
QString FloatToDisplayText(double value);

// The value rounded to two decimals, halves to the even hundredth. Ties are decided on
// the shortest decimal text of the value (0.125 → 0.12, 0.375 → 0.38, 1.255 → 1.26),
// not on its binary approximation.
double RoundTo2(double value);

// Text cut before the first "mm" (exact case); unchanged when there is none.
QString StripMmSuffix(const QString& text);
// Text without a final "pt" / "px" (any case); unchanged otherwise.
QString StripPtSuffix(const QString& text);
QString StripPxSuffix(const QString& text);

// --- Dates -----------------------------------------------------------------------

// year = characters 1-4, month = characters 6-7, day = the last two characters, each
// read with StrToIntDefault (defaults 1000, 1, 1). Not checked.
void DecodeIsoDate(const QString& text, int& year, int& month, int& day);
// "yyyy-mm-dd": each part padded with zeros and cut to its last digits.
QString EncodeIsoDate(int year, int month, int day);
// Whether text decodes to an existing day of the years 1900 to 2050.
bool IsValidIsoDate(const QString& text);

// Splits a written date ("5 marca 2004 r.") into the day and month ("5 marca") and the
// year ("2004"); a final "r", "r." or "roku" is dropped. Both empty when the text has
// fewer than two blanks between its words.
void SplitPolishDateText(const QString& text, QString& dayMonth, QString& year);

// The ISO date of a day-and-month text ("5 marca") and a year text ("2004"); the month
// name is looked up in monthNames (genitive, January first) ignoring case. Empty when
// the year is outside 1900-2100, the day is not a positive number or the month is
// unknown. Not checked further (callers use IsValidIsoDate).
QString PolishDateToIso(const QString& dayMonth, const QString& year, const QStringList& monthNames);
// The same with the program's own month names.
QString PolishDateToIso(const QString& dayMonth, const QString& year);

// --- Lists -----------------------------------------------------------------------

// When the combo box's text equals one of its items ignoring case (the locale's upper
// case), puts the item's own spelling into the text and returns true.
bool MatchComboText(QComboBox& combo);

// Column widths of a four-column report list: with u = client width / 11, the columns
// get 5u, 3u, u and the rest.
void FitListViewColumns(QTreeView& view);

// Sort ascending by the locale's case-sensitive order (Polish letters in their places).
// Attached objects move with their texts; equal texts keep their relative order.
void SortStringList(StringList& list);
void SortStringList(QStringList& list);
// Sorts keys and applies every move to values too, so the two lists stay parallel.
// Lists of different lengths are left as they are.
void SortPairedStrings(QStringList& keys, QStringList& values);

// --- XML -----------------------------------------------------------------------

// The node's position among its parent's children, counting nodes of every kind, from 0:
// the position all positional access to documents uses. -1 for no node.
int NodeSiblingIndex(const xml::XmlNode& node);

// The index of the first node of nodes whose attribute at position k (from 0, in stored
// order) holds exactly text; -1 when none does.
int FindRowByColumnText(const xml::XmlNodeList& nodes, int k, const QString& text);

// --- Text ------------------------------------------------------------------------

enum RegexReplaceFlags { ReplaceAll = 1, ReplaceIgnoreCase = 2 };
// source with the literal text find replaced by the literal replacement: every
// occurrence with bit 0 of flags, else only the first; letter case ignored with bit 1.
// No character of find or replacement has a pattern meaning. An empty find changes nothing.
QString RegexReplace(const QString& source, const QString& find, const QString& replacement, int flags);

// Removes every "<p>" and "</p>" (exact case) and turns every "&nbsp;" (any case) into a blank.
QString StripHtmlParagraphs(const QString& text);
