#pragma once
// Typed access to a pupil exchange (SOU) document: one node class per schema type,
// whose operations read and write the element's attributes by name and reach its
// child elements, and one collection class per repeated child element.
//
//   IXMLDANE dane = NewDANE();               // or ValidateAndLoadDANE(path), LoadDANE(path)
//   IXMLUCZEN u = dane->Get_UCZEN()->Add();
//   u->Set_imie(QStringLiteral("Anna"));
//   IXMLSZKOLA s = u->Get_SZKOLA();          // created (appended last) when missing
//   if (u->Has_OBWOD()) ...                  // creates nothing
//
// Values are text whatever the schema says: nothing is converted or checked here, the
// schema does that when a file is read or written. A getter never fails: a missing
// attribute is added empty, a missing single child is created empty and appended after
// all existing children (ReorderSouElements puts the children back into schema order
// before a save).
//
// Lifetime: IXMLDANE holds the document; every other node pointer stays valid while the
// root is held. Asking twice for the same element gives the same node object.
// Structural edits go through the binding (Get_, Add, Insert, Delete, Remove, Clear,
// AppendChild, RemoveChild): the collections keep their item lists between calls, so
// that walking 2000 pupils by position is not quadratic, and learn of changes from them.
#include "platform/files/FileStamp.h"
#include "platform/xml/XmlDocument.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

struct _xmlNode;

class TXMLNode;
class TXMLDANE;

// The document under one SOU root: the DOM and the node objects made for its elements.
class SouDocument {
public:
    SouDocument();
    ~SouDocument();
    SouDocument(const SouDocument&) = delete;
    SouDocument& operator=(const SouDocument&) = delete;

    xml::XmlDocument& DOM() { return dom_; }
    const xml::XmlDocument& DOM() const { return dom_; }

    // The encoding the XML declaration names ("Windows-1250" for files written here);
    // empty when the declaration names none (the file is then UTF-8).
    QString Encoding() const { return dom_.declaredEncoding(); }
    void SetEncoding(const QString& encoding) { dom_.setDeclaredEncoding(encoding); }

    // The path the document was loaded from, empty for a new one.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& path) { fileName_ = path; }

    // What the file held when it was read (or last written), so a save over it can tell
    // whether another program changed it in the meantime.
    using FileStamp = ::FileStamp;
    static FileStamp StampOf(const QByteArray& bytes) { return StampOfBytes(bytes); }
    const FileStamp& LoadedStamp() const { return stamp_; }
    void SetLoadedStamp(const FileStamp& stamp) { stamp_ = stamp; }

    // The node object of an element of this document: made on first use, of the class
    // its name is bound to (a plain TXMLNode for a name the schema does not know).
    TXMLNode* NodeFor(_xmlNode* element);

    // Child-list versions, one per element: bumped by every structural edit made through
    // the binding, read by the collections to know when their item lists are stale.
    quint64 ChildListVersion(const _xmlNode* element) const;
    void ChildListChanged(const _xmlNode* element);

private:
    xml::XmlDocument dom_; // declared first: the node objects go before the DOM
    QString fileName_;
    FileStamp stamp_;
    std::unordered_map<const _xmlNode*, quint64> versions_;
    std::unordered_map<const _xmlNode*, std::unique_ptr<TXMLNode>> nodes_;
};

// A bound element. Only SouDocument makes these.
class TXMLNode {
public:
    TXMLNode(SouDocument* document, _xmlNode* element) : document_(document), element_(element) {}
    virtual ~TXMLNode() = default;
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    QString NodeName() const;
    xml::XmlNode DOMNode() const { return xml::XmlNode(element_); }
    SouDocument& OwnerDocument() const { return *document_; }
    TXMLNode* ParentNode() const; // null for the root

    // Attributes by name, as the schema's text: a missing one reads as empty and is
    // then added empty. Characters that XML 1.0 cannot carry (C0 controls other than
    // tab, line feed and carriage return; unpaired surrogates) are dropped on setting.
    QString GetAttribute(const char* name);
    void SetAttribute(const char* name, const QString& value);
    bool HasAttribute(const char* name) const;

    // The child list: nodes of every kind, counted as stored.
    int ChildCount() const;
    // The element child at position index among all children; null when out of range
    // or not an element.
    TXMLNode* ChildNode(int index);
    // The first child element of that name, created (appended last) when there is none.
    TXMLNode* ChildNode(const QString& name);
    // The first child element of that name, null when there is none; creates nothing.
    TXMLNode* FindChild(const QString& name);
    // Appends a node (a copy when it belongs to another document), returns its node object.
    TXMLNode* AppendChild(const xml::XmlNode& node);
    // Takes a child element out of this element; its node object must not be used again.
    void RemoveChild(TXMLNode* child);
    // A detached deep (or shallow) copy of this element, for AppendChild.
    xml::XmlNode CloneNode(bool deep) const;

protected:
    template <class T>
    T* single(const char* name);
    bool has(const char* name) const;
    _xmlNode* element() const { return element_; }
    SouDocument* document() const { return document_; }

private:
    _xmlNode* findFirst(const char* name) const;
    _xmlNode* append(const char* name);

    SouDocument* document_;
    _xmlNode* element_;
    friend class TXMLNodeCollection;
};

// The children of one element that bear one item name. It does not own the element:
// it lives inside the owner's node object.
class TXMLNodeCollection {
public:
    TXMLNodeCollection(TXMLNode* owner, const char* itemName) : owner_(owner), itemName_(itemName) {}
    TXMLNodeCollection(const TXMLNodeCollection&) = delete;
    TXMLNodeCollection& operator=(const TXMLNodeCollection&) = delete;

    int Count() const;
    // The item at position index among the items, in document order, as a plain node.
    // Throws std::out_of_range outside 0 to Count() - 1.
    TXMLNode* Node(int index) const;
    void Clear();
    // Deletes the item at position index among the items (out of range: nothing).
    void Delete(int index);
    // Removes a given item; returns its former position among the items, -1 when it
    // is not one of them.
    int Remove(TXMLNode* item);
    TXMLNode* Owner() const { return owner_; }
    const char* ItemName() const { return itemName_; }

protected:
    TXMLNode* addNode();
    TXMLNode* insertNode(int index);

private:
    const std::vector<_xmlNode*>& items() const;

    TXMLNode* owner_;
    const char* itemName_;
    mutable std::vector<_xmlNode*> items_;
    mutable quint64 version_ = ~quint64(0);
};

template <class Item>
class TXMLNodeCollectionOf : public TXMLNodeCollection {
public:
    using TXMLNodeCollection::TXMLNodeCollection;
    // A new empty item appended after all children of the owner, items or not.
    Item* Add() { return static_cast<Item*>(addNode()); }
    // A new empty item at position index of the owner's child list, counting all its
    // children (an index at or past the end, or -1, appends).
    Item* Insert(int index) { return static_cast<Item*>(insertNode(index)); }
    // The item at position index among the items; throws std::out_of_range outside
    // 0 to Count() - 1.
    Item* Items(int index) const { return static_cast<Item*>(Node(index)); }
};

#define SOU_TEXT(name)                                                                             \
    QString Get_##name() { return GetAttribute(#name); }                                           \
    void Set_##name(const QString& value) { SetAttribute(#name, value); }
#define SOU_ONE(NAME, Class)                                                                       \
    Class* Get_##NAME() { return single<Class>(#NAME); }                                           \
    bool Has_##NAME() const { return has(#NAME); }
#define SOU_MANY(NAME, ListClass)                                                                  \
public:                                                                                            \
    ListClass* Get_##NAME() { return &NAME##_; }                                                   \
                                                                                                   \
private:                                                                                           \
    ListClass NAME##_{this};                                                                       \
                                                                                                   \
public:
#define SOU_LIST(Item, NAME)                                                                       \
    class TXML##NAME##Lista : public TXMLNodeCollectionOf<Item> {                                  \
    public:                                                                                        \
        explicit TXML##NAME##Lista(TXMLNode* owner) : TXMLNodeCollectionOf<Item>(owner, #NAME) {}  \
    };                                                                                             \
    using IXML##NAME##Lista = TXML##NAME##Lista*;

class TXMLITEMTYPE;
class TXMLDICTIONARY;

class TXMLITEMTYPE : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(key)
    SOU_TEXT(value)
};
SOU_LIST(TXMLITEMTYPE, ITEM)

class TXMLDICTIONARY : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_MANY(ITEM, TXMLITEMLista)
};

class TXMLT_ADRES : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(ktg)
    SOU_TEXT(miejscowosc)
    SOU_TEXT(msc_m)
    SOU_TEXT(ulica)
    SOU_TEXT(nr_domu)
    SOU_TEXT(nr_lok)
    SOU_TEXT(kod)
    SOU_TEXT(poczta)
    SOU_TEXT(gmina)
    SOU_TEXT(powiat)
    SOU_TEXT(woj)
    SOU_TEXT(kraj)
    SOU_TEXT(tel)
    SOU_TEXT(e_mail)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

class TXMLT_MIEJSCE : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(poziom)
    SOU_TEXT(symbol)
    SOU_TEXT(rok_szk_o)
    SOU_TEXT(nr_dz)
    SOU_TEXT(profil)
    SOU_TEXT(nr_ku)
    SOU_TEXT(status)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLT_MIEJSCE, MIEJSCE_DO)

class TXMLOCENA : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(nazwa_zajec)
    SOU_TEXT(ktg_zaj)
    SOU_TEXT(obowiazkowe)
    SOU_TEXT(sposob_klas)
    SOU_TEXT(wartosc)
    SOU_TEXT(nazwa_oceny)
    SOU_TEXT(indyw_prog)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLOCENA, OCENA)

class TXMLARKUSZ_OCEN : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(rok_szk)
    SOU_TEXT(data_rady)
    SOU_TEXT(klasa)
    SOU_TEXT(wskaznik_prom)
    SOU_TEXT(indyw_tok)
    SOU_MANY(OCENA, TXMLOCENALista)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

// The nine attributes every school element has.
#define SOU_SCHOOL_ATTRIBUTES                                                                      \
    SOU_TEXT(skrot)                                                                                \
    SOU_TEXT(typ)                                                                                  \
    SOU_TEXT(nazwa)                                                                                \
    SOU_TEXT(numer)                                                                                \
    SOU_TEXT(patron)                                                                               \
    SOU_TEXT(regon)                                                                                \
    SOU_TEXT(id_osw)                                                                               \
    SOU_TEXT(ktg_uczniow)                                                                          \
    SOU_TEXT(uprawnienia)

class TXMLSZKOLA : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_SCHOOL_ATTRIBUTES
    SOU_ONE(ADRES_S, TXMLT_ADRES)
    SOU_ONE(MIEJSCE, TXMLT_MIEJSCE)
    SOU_ONE(ARKUSZ_OCEN, TXMLARKUSZ_OCEN)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

class TXMLOBWOD : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_SCHOOL_ATTRIBUTES
    SOU_ONE(ADRES_OB, TXMLT_ADRES)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

class TXMLSZKOLA_DO : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_SCHOOL_ATTRIBUTES
    SOU_ONE(ADRES_DO, TXMLT_ADRES)
    SOU_MANY(MIEJSCE_DO, TXMLMIEJSCE_DOLista)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLSZKOLA_DO, SZKOLA_DO)

class TXMLOPIEKUN : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(imie)
    SOU_TEXT(nazwisko)
    SOU_TEXT(stopien_pokrew)
    SOU_TEXT(op_prawny)
    SOU_TEXT(plec)
    SOU_TEXT(wykszt)
    SOU_TEXT(zawod)
    SOU_ONE(ADRES_O, TXMLT_ADRES)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLOPIEKUN, OPIEKUN)

class TXMLSRODOWISKO : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(ktg_m_zam)
    SOU_TEXT(sierota)
    SOU_TEXT(rodzina_zastepcza)
    SOU_MANY(OPIEKUN, TXMLOPIEKUNLista)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

class TXMLEGZAMIN_ZEWN : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(typ_egzaminu)
    SOU_TEXT(data)
    SOU_TEXT(wynik)
    SOU_TEXT(numer_zaswiad)
    SOU_TEXT(zwolniono)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLEGZAMIN_ZEWN, EGZAMIN_ZEWN)

class TXMLOSIAGNIECIE : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(data)
    SOU_TEXT(rodzaj)
    SOU_TEXT(opis)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLOSIAGNIECIE, OSIAGNIECIE)

class TXMLORZECZENIE : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(data)
    SOU_TEXT(rodzaj)
    SOU_TEXT(podstawa)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLORZECZENIE, ORZECZENIE)
SOU_LIST(TXMLT_ADRES, ADRES_U)

class TXMLUCZEN : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(nazwisko)
    SOU_TEXT(nazwisko_rodowe)
    SOU_TEXT(imie)
    SOU_TEXT(imie2)
    SOU_TEXT(plec)
    SOU_TEXT(data_ur)
    SOU_TEXT(msc_ur)
    SOU_TEXT(msc_ur_m)
    SOU_TEXT(woj_ur)
    SOU_TEXT(kraj_ur)
    SOU_TEXT(pesel)
    SOU_TEXT(id_osw)
    SOU_TEXT(ob_polskie)
    SOU_TEXT(ob_ue)
    SOU_MANY(ADRES_U, TXMLADRES_ULista)
    SOU_ONE(SRODOWISKO, TXMLSRODOWISKO)
    SOU_ONE(SZKOLA, TXMLSZKOLA)
    SOU_ONE(OBWOD, TXMLOBWOD)
    SOU_MANY(SZKOLA_DO, TXMLSZKOLA_DOLista)
    SOU_MANY(EGZAMIN_ZEWN, TXMLEGZAMIN_ZEWNLista)
    SOU_MANY(OSIAGNIECIE, TXMLOSIAGNIECIELista)
    SOU_MANY(ORZECZENIE, TXMLORZECZENIELista)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};
SOU_LIST(TXMLUCZEN, UCZEN)

class TXMLZRODLO_DANYCH : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_TEXT(ktg)
    SOU_TEXT(data)
    SOU_TEXT(czas)
    SOU_TEXT(wersja_xsd)
    SOU_ONE(EXTENDEDPROPERTIES, TXMLDICTIONARY)
};

class TXMLDANE : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    SOU_ONE(ZRODLO_DANYCH, TXMLZRODLO_DANYCH)
    SOU_MANY(UCZEN, TXMLUCZENLista)
};

#undef SOU_TEXT
#undef SOU_ONE
#undef SOU_MANY
#undef SOU_LIST
#undef SOU_SCHOOL_ATTRIBUTES

// Node interfaces: pointers to the node objects, valid while the root is held.
using IXMLNode = TXMLNode*;
using IXMLZRODLO_DANYCH = TXMLZRODLO_DANYCH*;
using IXMLUCZEN = TXMLUCZEN*;
using IXMLT_ADRES = TXMLT_ADRES*;
using IXMLSRODOWISKO = TXMLSRODOWISKO*;
using IXMLOPIEKUN = TXMLOPIEKUN*;
using IXMLSZKOLA = TXMLSZKOLA*;
using IXMLOBWOD = TXMLOBWOD*;
using IXMLSZKOLA_DO = TXMLSZKOLA_DO*;
using IXMLT_MIEJSCE = TXMLT_MIEJSCE*;
using IXMLARKUSZ_OCEN = TXMLARKUSZ_OCEN*;
using IXMLOCENA = TXMLOCENA*;
using IXMLEGZAMIN_ZEWN = TXMLEGZAMIN_ZEWN*;
using IXMLOSIAGNIECIE = TXMLOSIAGNIECIE*;
using IXMLORZECZENIE = TXMLORZECZENIE*;
using IXMLDICTIONARY = TXMLDICTIONARY*;
using IXMLITEMTYPE = TXMLITEMTYPE*;
// The root: holding it keeps the whole document alive.
using IXMLDANE = std::shared_ptr<TXMLDANE>;

// A new empty document (XML version 1.0, no declared encoding yet) with an empty DANE root.
IXMLDANE NewDANE();
// Binds an already parsed document whose root is DANE; null (document dropped) otherwise.
IXMLDANE BindDANE(xml::XmlDocument&& document, const QString& fileName = QString());
// Parses the file with the safe parser and binds it, without checking it against the
// schema (callers that read a file use ValidateAndLoadDANE). Null when the file cannot
// be read or parsed or its root is not DANE; *reason then says why.
IXMLDANE LoadDANE(const QString& path, QString* reason = nullptr);
