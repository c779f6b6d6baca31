// One pass over a text before libxml2 parses it, so that every text is accepted or
// refused in time that grows with its size alone.
//
// libxml2 spends time growing with the square of some counts: the attributes of one
// start tag (each is compared with all before it, and the tree appends each at the end
// of a list), the namespace declarations in force (each prefix is looked up through all
// of them), the different names of a text (its dictionary of names stops growing at a
// fixed size), the values its tables of IDs and of declarations hold (the same), the
// default attributes a document's own type declaration gives an element (checked
// against each other at every start tag of that element), and the values one declared
// attribute lists. The files of the program hold few of each (see the limits in
// XmlDocument.h); a text that holds more is refused here, with the reason.
//
// The pass reads the markup as the parser does. Where the text stops being well formed,
// the parser reports an error but goes on reading, and from there on it may read the
// markup differently from this pass; the pass therefore stops at every such place it
// meets (a character XML does not allow, a tag it cannot read) and tells where, and the
// parser is given the text up to there only. Errors the parser recovers from in step
// with this pass (a duplicate attribute, tags that do not match, an undeclared entity)
// are left to the parser.
//
// A document's own type declaration is read as well. Two things in it are refused
// outright, as no file of the program has them and this pass does not follow them: a
// reference to a parameter entity with a value of its own (it brings in declarations
// this pass would not see), and a general entity whose value holds markup (the parser
// reads its elements where the entity is used).
#include "platform/xml/XmlShape.h"

#include "platform/xml/XmlDocument.h"

#include <QHash>
#include <QSet>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace xml::detail {

namespace {

using View = std::string_view;

// The classes of a byte, looked up rather than tested: the pass looks at every byte.
enum : unsigned char { Space = 1, NameStart = 2, NameChar = 4 };

constexpr std::array<unsigned char, 256> byteClasses()
{
    std::array<unsigned char, 256> classes {};
    for (int c = 0; c < 256; ++c) {
        // Letters outside ASCII count as name characters, as the parser takes most of
        // them; a text whose name holds one it does not take is refused by the parser,
        // which then reads on in step with this pass (from the next '<').
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[size_t(c)] = (c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D ? Space : 0) | (start ? NameStart : 0)
            | (name ? NameChar : 0);
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = byteClasses();

bool isSpace(unsigned char c)
{
    return kClasses[c] & Space;
}

bool isNameStart(unsigned char c)
{
    return kClasses[c] & NameStart;
}

bool isNameChar(unsigned char c)
{
    return kClasses[c] & NameChar;
}

// A reason that names a limit: "{limit}" in the text stands for it (a "%1" is left for
// the name of what is over it).
QString withLimit(QString text, int limit)
{
    return text.replace(QLatin1String("{limit}"), QString::number(limit));
}

bool isPubidChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || isSpace(c)
        || (c != 0 && std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr);
}

// The first byte at which the text holds a character XML does not allow: a control
// character, and in UTF-8 a malformed or overlong sequence, a surrogate, U+FFFE or U+FFFF.
qsizetype firstBadCharacter(View s, bool singleByte)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const qsizetype n = qsizetype(s.size());
    qsizetype i = 0;
    if (singleByte) {
        for (; i < n; ++i)
            if (p[i] < 0x20 && p[i] != 0x09 && p[i] != 0x0A && p[i] != 0x0D)
                return i;
        return n;
    }
    auto cont = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    while (i < n) {
        // Eight letters of printable ASCII at a time, the usual case.
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            constexpr quint64 highBits = 0x8080808080808080ULL;
            if (((word | (word - 0x2020202020202020ULL)) & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
                return i;
            ++i;
        } else if (c < 0xC2) {
            return i;
        } else if (c < 0xE0) {
            if (!cont(1))
                return i;
            i += 2;
        } else if (c < 0xF0) {
            if (!cont(1) || !cont(2) || (c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] >= 0xA0)
                || (c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE))
                return i;
            i += 3;
        } else if (c < 0xF5) {
            if (!cont(1) || !cont(2) || !cont(3) || (c == 0xF0 && p[i + 1] < 0x90) || (c == 0xF4 && p[i + 1] >= 0x90))
                return i;
            i += 4;
        } else {
            return i;
        }
    }
    return n;
}

QByteArrayView bytes(View v)
{
    return QByteArrayView(v.data(), qsizetype(v.size()));
}

class Scanner {
public:
    Scanner(View text, bool singleByte)
        : s_(text)
        , singleByte_(singleByte)
    {
    }

    ShapeFinding run()
    {
        const qsizetype bad = firstBadCharacter(s_, singleByte_);
        n_ = bad;
        content();
        // The parser takes a NUL after the root element for the end of the text, and
        // reads nothing after it; anywhere else it is an error.
        const bool endsAfterRoot
            = !end_ && sawElement_ && scopes_.empty() && bad < qsizetype(s_.size()) && s_[size_t(bad)] == '\0';
        if (finding_.kind == ShapeFinding::None && bad < qsizetype(s_.size()) && !endsAfterRoot)
            malformed(bad);
        return finding_;
    }

private:
    // --- Where the pass stops ---------------------------------------------------------

    bool stopped() const { return finding_.kind != ShapeFinding::None || end_; }

    void malformed(qsizetype at)
    {
        stop(ShapeFinding::Malformed, at, QStringLiteral("Plik nie jest poprawnym dokumentem XML."));
    }

    void over(qsizetype at, const QString& reason, View subject = {})
    {
        stop(ShapeFinding::OverLimit, at, reason, subject);
    }

    // The first finding stands; what the pass noted on its way (entityUse) stays with it.
    void stop(ShapeFinding::Kind kind, qsizetype at, const QString& reason, View subject = {})
    {
        if (finding_.kind != ShapeFinding::None)
            return;
        finding_.kind = kind;
        finding_.offset = at;
        finding_.reason = reason;
        finding_.subject = bytes(subject);
    }

    // The text ended inside a construct: the parser reports that itself, having read what
    // this pass read, and nothing follows.
    void ran() { end_ = true; }

    // --- Reading ------------------------------------------------------------------------

    unsigned char at(qsizetype k) const { return static_cast<unsigned char>(s_[size_t(k)]); }
    bool has(qsizetype k) const { return i_ + k <= n_; }
    bool lookingAt(View word) const
    {
        return has(qsizetype(word.size())) && s_.compare(size_t(i_), word.size(), word) == 0;
    }

    bool skipSpaces()
    {
        const qsizetype from = i_;
        while (i_ < n_ && isSpace(at(i_)))
            ++i_;
        return i_ > from;
    }

    // A name (or a name token) from here; empty when none starts here.
    View name(bool token = false)
    {
        const qsizetype from = i_;
        if (i_ < n_ && (token ? isNameChar(at(i_)) : isNameStart(at(i_)))) {
            ++i_;
            while (i_ < n_ && isNameChar(at(i_)))
                ++i_;
        }
        return s_.substr(size_t(from), size_t(i_ - from));
    }

    // A name that must start here; empty when none does (the pass stopped).
    View requiredName(bool token = false)
    {
        const View found = name(token);
        if (found.empty())
            malformed(i_);
        return found;
    }

    // requiredName(), counted among the text's names.
    View requiredNamed()
    {
        const qsizetype where = i_;
        const View found = requiredName();
        if (!found.empty())
            named(found, where);
        return found;
    }

    // Whether the text goes on from here; when not, the pass ran out.
    bool more()
    {
        if (i_ < n_)
            return true;
        ran();
        return false;
    }

    // After any blanks, `c` must follow: false (the pass stopped) when it does not.
    bool expect(char c)
    {
        skipSpaces();
        if (!more())
            return false;
        if (s_[size_t(i_)] != c) {
            malformed(i_);
            return false;
        }
        ++i_;
        return true;
    }

    // Moves past `close`, from here; false (ran out) when the text ends first.
    bool skipPast(View close)
    {
        const size_t found = s_.substr(0, size_t(n_)).find(close, size_t(i_));
        if (found == View::npos) {
            ran();
            return false;
        }
        i_ = qsizetype(found + close.size());
        return true;
    }

    // A quoted literal from here, its content returned; false when there is none or it
    // does not end.
    bool literal(View& value)
    {
        if (i_ >= n_ || (at(i_) != '"' && at(i_) != '\'')) {
            malformed(i_);
            return false;
        }
        const char q = s_[size_t(i_)];
        const size_t close = s_.substr(0, size_t(n_)).find(q, size_t(i_ + 1));
        if (close == View::npos) {
            ran();
            return false;
        }
        value = s_.substr(size_t(i_ + 1), close - size_t(i_ + 1));
        i_ = qsizetype(close + 1);
        return true;
    }

    // --- What is counted ------------------------------------------------------------------

    void named(View name, qsizetype where)
    {
        // Most names of a text come again and again: met lately, a name is not hashed.
        const size_t slot = name.empty() ? 0
                                         : (name.size() * 31 + size_t(static_cast<unsigned char>(name.front())) * 7
                                               + size_t(static_cast<unsigned char>(name.back())))
                & (recent_.size() - 1);
        if (recent_[slot] == name)
            return;
        recent_[slot] = name;
        const qsizetype before = names_.size();
        names_.insert(bytes(name));
        if (names_.size() > before && names_.size() > limits::DifferentNames)
            over(where,
                withLimit(QStringLiteral("Plik zawiera zbyt wiele różnych nazw elementów, atrybutów "
                                         "i encji (więcej niż {limit})."),
                    limits::DifferentNames));
    }

    // Entity names referred to in text or in an attribute value ("&name;"). `textAt`,
    // where the text stands in the document's content (not in its type declaration).
    void referencesIn(View text, qsizetype where, qsizetype textAt = -1)
    {
        for (size_t a = text.find('&'); a != View::npos && !stopped(); a = text.find('&', a + 1)) {
            size_t e = a + 1;
            while (e < text.size() && isNameChar(static_cast<unsigned char>(text[e])))
                ++e;
            if (e > a + 1 && isNameStart(static_cast<unsigned char>(text[a + 1]))) {
                const View entity = text.substr(a + 1, e - a - 1);
                named(entity, where);
                if (textAt >= 0 && sawDoctype_ && finding_.entityUse < 0 && !isPredefined(entity)) {
                    finding_.entityUse = textAt + qsizetype(a);
                    finding_.entityName = bytes(entity);
                }
            }
        }
    }

    static bool isPredefined(View entity)
    {
        return entity == "lt" || entity == "gt" || entity == "amp" || entity == "apos" || entity == "quot";
    }

    // --- Content --------------------------------------------------------------------------

    void content()
    {
        while (!stopped()) {
            const size_t lt = s_.substr(0, size_t(n_)).find('<', size_t(i_));
            const qsizetype next = lt == View::npos ? n_ : qsizetype(lt);
            referencesIn(s_.substr(size_t(i_), size_t(next - i_)), i_, i_);
            i_ = next;
            if (stopped() || i_ >= n_)
                return;
            markup();
        }
    }

    // "<!--" at i_: the comment is passed over whole.
    void comment()
    {
        i_ += 4;
        skipPast("-->");
    }

    // "<?" at i_: the target of the instruction is a name (told at `where` should there
    // be too many), the rest is passed over.
    void processingInstruction(qsizetype where)
    {
        i_ += 2;
        const View target = requiredName();
        if (target.empty())
            return;
        named(target, where);
        skipPast("?>");
    }

    void markup()
    {
        const qsizetype start = i_;
        if (!has(2)) {
            ran();
            return;
        }
        const unsigned char c = at(i_ + 1);
        if (c == '/') {
            endTag();
        } else if (c == '?') {
            processingInstruction(start);
        } else if (c == '!') {
            if (lookingAt("<!--")) {
                comment();
            } else if (lookingAt("<![CDATA[")) {
                i_ += 9;
                skipPast("]]>");
            } else if (lookingAt("<!DOCTYPE") && !sawElement_ && !sawDoctype_) {
                sawDoctype_ = true;
                documentType();
            } else {
                malformed(i_);
            }
        } else if (isNameStart(c)) {
            startTag();
        } else {
            malformed(i_ + 1);
        }
    }

    void endTag()
    {
        i_ += 2;
        const View element = requiredNamed();
        if (element.empty())
            return;
        if (!expect('>'))
            return;
        if (!scopes_.empty()) {
            inScope_ -= scopes_.back();
            scopes_.pop_back();
        }
    }

    void startTag()
    {
        const qsizetype start = i_;
        ++i_;
        sawElement_ = true;
        const View element = name();
        named(element, start);
        int attributes = 0;
        int namespaces = 0;
        while (!stopped()) {
            const bool spaced = skipSpaces();
            if (!more())
                return;
            bool empty = false;
            if (at(i_) == '/' && has(2) && at(i_ + 1) == '>') {
                empty = true;
                i_ += 2;
            } else if (at(i_) == '>') {
                ++i_;
            } else {
                if (!spaced) {
                    malformed(i_);
                    return;
                }
                attribute(element, start, attributes, namespaces);
                continue;
            }
            if (!declared_.isEmpty()) {
                const auto declared = declared_.constFind(bytes(element));
                if (declared != declared_.constEnd())
                    namespaces += declared->namespaceDefaults;
            }
            inScope_ += namespaces;
            if (inScope_ > limits::NamespacesInScope) {
                over(start,
                    withLimit(QStringLiteral("W elemencie %1 obowiązuje zbyt wiele deklaracji przestrzeni nazw "
                                             "(więcej niż {limit})."),
                        limits::NamespacesInScope),
                    element);
                return;
            }
            if (empty)
                inScope_ -= namespaces;
            else
                scopes_.push_back(namespaces);
            return;
        }
    }

    void attribute(View element, qsizetype start, int& attributes, int& namespaces)
    {
        const qsizetype where = i_;
        const View attr = requiredName();
        if (attr.empty())
            return;
        if (!expect('='))
            return;
        skipSpaces();
        if (!more())
            return;
        const char quote = s_[size_t(i_)];
        if (quote != '"' && quote != '\'') {
            malformed(i_);
            return;
        }
        // The value, looked at once for its end, a '<' (which XML does not allow there)
        // and the entities it refers to.
        const qsizetype valueStart = i_ + 1;
        bool references = false;
        for (++i_; i_ < n_ && s_[size_t(i_)] != quote; ++i_) {
            if (s_[size_t(i_)] == '<') {
                malformed(i_);
                return;
            }
            references = references || s_[size_t(i_)] == '&';
        }
        if (!more())
            return;
        const View value = s_.substr(size_t(valueStart), size_t(i_ - valueStart));
        ++i_;
        if (++attributes > limits::AttributesPerElement) {
            over(start,
                withLimit(QStringLiteral("Element %1 ma zbyt wiele atrybutów (więcej niż {limit})."),
                    limits::AttributesPerElement),
                element);
            return;
        }
        named(attr, where);
        if (references)
            referencesIn(value, where, valueStart);
        if (attr == "xmlns" || attr.substr(0, 6) == "xmlns:") {
            ++namespaces;
            named(value, where); // the namespace's name goes into the parser's dictionary too
        }
        if (attr == "xml:id" || (!ids_.isEmpty() && ids_.contains({bytes(element), bytes(attr)}))) {
            if (++idAttributes_ > limits::IdAttributes)
                over(where,
                    withLimit(QStringLiteral("Plik zawiera zbyt wiele identyfikatorów (więcej niż {limit})."),
                        limits::IdAttributes));
        }
    }

    // --- The document's own type declaration -----------------------------------------------

    void documentType()
    {
        i_ += 9; // "<!DOCTYPE", a blank after it or not (the parser does not insist)
        skipSpaces();
        const View root = requiredNamed();
        if (root.empty())
            return;
        skipSpaces();
        if (!externalId(false))
            return;
        skipSpaces();
        if (i_ < n_ && at(i_) == '[') {
            ++i_;
            internalSubset();
            if (stopped())
                return;
            ++i_; // ']'
            skipSpaces();
        }
        if (!more())
            return;
        if (at(i_) != '>')
            malformed(i_);
        else
            ++i_;
    }

    // "SYSTEM" literal, or "PUBLIC" literal literal (the second optional for a notation),
    // when one starts here; `found` says whether one did. False when the pass stopped.
    bool externalId(bool notation, bool* found = nullptr)
    {
        const bool system = lookingAt("SYSTEM");
        const bool pub = lookingAt("PUBLIC");
        if (found)
            *found = system || pub;
        if (!system && !pub)
            return true;
        i_ += 6;
        skipSpaces();
        View value;
        if (!literal(value))
            return false;
        if (pub) {
            for (size_t k = 0; k < value.size(); ++k)
                if (!isPubidChar(static_cast<unsigned char>(value[k]))) {
                    malformed(i_ - qsizetype(value.size()) - 1 + qsizetype(k));
                    return false;
                }
            const qsizetype before = i_;
            skipSpaces();
            if (notation && (i_ >= n_ || (at(i_) != '"' && at(i_) != '\''))) {
                i_ = before;
                return true;
            }
            if (!literal(value))
                return false;
        }
        return true;
    }

    void internalSubset()
    {
        while (!stopped()) {
            skipSpaces();
            if (!more())
                return;
            const unsigned char c = at(i_);
            if (c == ']')
                return;
            if (lookingAt("<!--")) {
                comment();
            } else if (lookingAt("<?")) {
                processingInstruction(i_ + 2);
            } else if (c == '%') {
                parameterReference();
            } else if (lookingAt("<!")) {
                declaration();
            } else {
                malformed(i_);
            }
        }
    }

    void parameterReference()
    {
        const qsizetype where = i_;
        ++i_;
        const View entity = requiredName();
        if (entity.empty())
            return;
        if (!more())
            return;
        if (at(i_) != ';') {
            malformed(i_);
            return;
        }
        ++i_;
        named(entity, where);
        if (parameterEntities_.contains(bytes(entity)))
            over(where, QStringLiteral("Deklaracja typu dokumentu odwołuje się do encji parametrycznej %1."), entity);
    }

    void counted(qsizetype where)
    {
        if (++declarations_ > limits::Declarations)
            over(where,
                withLimit(QStringLiteral("Deklaracja typu dokumentu zawiera zbyt wiele deklaracji "
                                         "(więcej niż {limit})."),
                    limits::Declarations));
    }

    // The words of a declaration up to its '>': names, "#" keywords, literals and the
    // marks of content models and lists. False when it stops (the pass stopped too).
    enum class Token { Name, Keyword, Literal, Mark, End };
    bool token(Token& kind, View& text)
    {
        skipSpaces();
        if (!more())
            return false;
        const unsigned char c = at(i_);
        if (c == '>') {
            ++i_;
            kind = Token::End;
            return true;
        }
        if (c == '"' || c == '\'') {
            kind = Token::Literal;
            return literal(text);
        }
        if (c == '#') {
            ++i_;
            kind = Token::Keyword;
            text = requiredName();
            return !text.empty();
        }
        if (std::strchr("()|,?*+", c) != nullptr) {
            text = s_.substr(size_t(i_), 1);
            ++i_;
            kind = Token::Mark;
            return true;
        }
        kind = Token::Name;
        text = requiredName(true);
        return !text.empty();
    }

    // The next word of a declaration, which must be a name or the declaration's end:
    // false at its end, or when the pass stopped.
    bool nextName(View& text)
    {
        Token kind;
        if (stopped() || !token(kind, text) || kind == Token::End)
            return false;
        if (kind != Token::Name) {
            malformed(i_);
            return false;
        }
        return true;
    }

    void declaration()
    {
        const qsizetype start = i_;
        i_ += 2;
        const View keyword = name();
        if (keyword != "ELEMENT" && keyword != "ATTLIST" && keyword != "ENTITY" && keyword != "NOTATION") {
            malformed(start);
            return;
        }
        if (!skipSpaces()) {
            malformed(i_);
            return;
        }
        if (keyword == "ATTLIST")
            attributeList(start);
        else if (keyword == "ENTITY")
            entity(start);
        else
            otherDeclaration(start, keyword == "NOTATION");
    }

    // An element or a notation: its names are counted, the rest read to its end.
    void otherDeclaration(qsizetype start, bool notation)
    {
        counted(start);
        const View declaredName = requiredNamed();
        if (declaredName.empty())
            return;
        skipSpaces();
        if (notation && !externalId(true))
            return;
        Token kind;
        View text;
        while (!stopped() && token(kind, text)) {
            if (kind == Token::End)
                return;
            if (kind == Token::Literal) {
                malformed(i_);
                return;
            }
            if (kind == Token::Name)
                named(text, start);
        }
    }

    void entity(qsizetype start)
    {
        counted(start);
        bool parameter = false;
        if (i_ < n_ && at(i_) == '%') {
            parameter = true;
            ++i_;
            if (!skipSpaces()) {
                malformed(i_);
                return;
            }
        }
        const qsizetype where = i_; // for the reason, should the value hold markup
        const View entityName = requiredNamed();
        if (entityName.empty())
            return;
        skipSpaces();
        if (i_ < n_ && (at(i_) == '"' || at(i_) == '\'')) {
            View value;
            if (!literal(value))
                return;
            if (parameter)
                parameterEntities_.insert(bytes(entityName));
            else if (holdsMarkup(value))
                over(where, QStringLiteral("Encja %1 zawiera znaczniki XML."), entityName);
        } else {
            bool found = false;
            if (!externalId(false, &found))
                return;
            if (!found) {
                malformed(i_);
                return;
            }
        }
        View text;
        while (nextName(text))
            named(text, start); // NDATA and its notation
    }

    static bool isAttributeType(View type)
    {
        for (const char* known : {"CDATA", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES", "NMTOKEN", "NMTOKENS"})
            if (type == known)
                return true;
        return false;
    }

    // Whether an entity's value, its character references replaced, holds a '<'.
    static bool holdsMarkup(View value)
    {
        if (value.find('<') != View::npos)
            return true;
        for (size_t a = value.find("&#"); a != View::npos; a = value.find("&#", a + 2)) {
            size_t e = a + 2;
            const bool hex = e < value.size() && value[e] == 'x';
            if (hex)
                ++e;
            unsigned long code = 0;
            bool digits = false;
            for (; e < value.size() && value[e] != ';'; ++e) {
                const char d = value[e];
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                if (v < 0)
                    break;
                digits = true;
                code = code * (hex ? 16 : 10) + unsigned(v);
                if (code > 0x10FFFF)
                    break;
            }
            if (digits && e < value.size() && value[e] == ';' && code == '<')
                return true;
        }
        return false;
    }

    void attributeList(qsizetype start)
    {
        const View element = requiredNamed();
        if (element.empty())
            return;
        Token kind;
        View text;
        View attr;
        while (nextName(attr)) {
            counted(start);
            named(attr, start);
            if (!token(kind, text))
                return;
            const View type = kind == Token::Name ? text : View();
            if (type == "NOTATION") {
                if (!token(kind, text))
                    return;
                if (kind != Token::Mark || text != "(") {
                    malformed(i_);
                    return;
                }
                if (!enumeration(start, true))
                    return;
            } else if (kind == Token::Mark && text == "(") {
                if (!enumeration(start, false))
                    return;
            } else if (!isAttributeType(type)) {
                malformed(i_);
                return;
            }
            if (!token(kind, text))
                return;
            if (type == "ID" || type == "IDREF" || type == "IDREFS")
                ids_.insert({bytes(element), bytes(attr)});
            // The default: #REQUIRED, #IMPLIED, [#FIXED] "value".
            if (kind == Token::Keyword && text == "FIXED" && !token(kind, text))
                return;
            if (kind == Token::Keyword && (text == "REQUIRED" || text == "IMPLIED"))
                continue;
            if (kind != Token::Literal) {
                malformed(i_);
                return;
            }
            if (text.find('<') != View::npos) {
                malformed(i_);
                return;
            }
            named(text, start); // the parser keeps default values among its names
            referencesIn(text, start);
            Element& e = declared_[bytes(element)];
            if (attr == "xmlns" || attr.substr(0, 6) == "xmlns:")
                ++e.namespaceDefaults;
            if (++e.defaults > limits::DefaultedAttributes)
                over(start,
                    withLimit(QStringLiteral("Deklaracja typu dokumentu nadaje elementowi %1 zbyt wiele "
                                             "domyślnych wartości atrybutów (więcej niż {limit})."),
                        limits::DefaultedAttributes),
                    element);
        }
    }

    // "( a | b | c )" after its "(": false when the pass stopped.
    bool enumeration(qsizetype start, bool notations)
    {
        int values = 0;
        Token kind;
        View text;
        while (token(kind, text)) {
            if (kind != Token::Name) {
                malformed(i_);
                return false;
            }
            if (notations)
                named(text, start);
            if (++values > limits::EnumeratedValues) {
                over(start,
                    withLimit(QStringLiteral("Deklaracja typu dokumentu wylicza zbyt wiele wartości "
                                             "atrybutu (więcej niż {limit})."),
                        limits::EnumeratedValues));
                return false;
            }
            if (!token(kind, text))
                return false;
            if (kind == Token::Mark && text == ")")
                return !stopped();
            if (kind != Token::Mark || text != "|") {
                malformed(i_);
                return false;
            }
        }
        return false;
    }

    struct Element {
        int defaults = 0;
        int namespaceDefaults = 0;
    };

    View s_;
    bool singleByte_;
    qsizetype n_ = 0;
    qsizetype i_ = 0;
    bool end_ = false;
    ShapeFinding finding_;
    bool sawElement_ = false;
    bool sawDoctype_ = false;
    std::array<View, 1024> recent_ {};
    // Keyed by the text's own names, so hashed with Qt's seeded hash: names made to
    // collide cannot slow the look-ups.
    QSet<QByteArrayView> names_;
    std::vector<int> scopes_;
    int inScope_ = 0;
    qsizetype idAttributes_ = 0;
    int declarations_ = 0;
    QHash<QByteArrayView, Element> declared_;
    QSet<std::pair<QByteArrayView, QByteArrayView>> ids_;
    QSet<QByteArrayView> parameterEntities_;
};

} // namespace

ShapeFinding scanShape(QByteArrayView text, bool singleByte)
{
    return Scanner(View(text.data(), size_t(text.size())), singleByte).run();
}

} // namespace xml::detail
