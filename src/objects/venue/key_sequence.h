#pragma once
// Key types (tblKeyType): what a till key does; keys, menu nodes and sequence steps carry its
// ID. Key sequences (tblKeySequence) with their steps (tblKeySequenceItem): a named series of
// key presses sent to a till, the steps ordered by Position.

#include "objects/venue/child_list.h"
#include "objects/venue/organization.h"

namespace bv {

class TKeyType : public TDeclaredObject<TKeyType> {
public:
    static const TDeclaration<TKeyType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    QString Description;
    QString Code; // in memory only; loading never fills it
};

class TfltKeyType : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeyType, TKeyType>& Criteria();
    void Clear() override
    {
        IDList.clear();
        Exclude = false;
    }
    QString IDList;
    bool Exclude = false; // the list names the key types left out
};

class TmgrKeyType : public TDeclaredManager<TKeyType, TfltKeyType> {
public:
    TKeyType* ObjectByCode(const QString& code);
};

bool KeyTypeNameExists(int id, const QString& name);

class TKeySequence;

class TKeySequenceItem : public TDeclaredObject<TKeySequenceItem> {
public:
    static const TDeclaration<TKeySequenceItem>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("KeySequenceID"); }
    QString DisplayString() const override { return Description; }

    TKeySequence* Owner = nullptr;
    int OwnerID = 0;
    QString Description;
    QString TillDescription;
    std::unique_ptr<TKeyType> KeyType = std::make_unique<TKeyType>();
    int Data = 0;
    int Spare = 0;
    int Position = 0; // -1 keeps the step out of the renumbering
};

class TmgrKeySequenceItem : public TChildManager<TKeySequenceItem, TKeySequence> {
public:
    // Numbers the steps 1, 2, 3 ... in list order, past removed steps and those at -1.
    void ResetPositions();
    int IndexByObject(const TKeySequenceItem* step) const;
    // Removed steps included; 0 when none is above 0.
    int GetMaximumPosition() const;
    // False (nothing renumbered) when an index is out of range.
    bool SwapItems(int index1, int index2);
    void SortByPosition();
};

class TKeySequence : public TDeclaredObject<TKeySequence> {
public:
    static const TDeclaration<TKeySequence>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The steps are loaded and marked removed; they are deleted when the sequence is saved.
    void SetRemoved() override;
    bool Save() override;


    bool GenerateLogicalID();

    int LogicalID = 0;
    QString Description;
    int StockID = 0;
    bool PauseForUserInput = false;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    std::unique_ptr<TKeySequenceItem> KeySequenceItem = std::make_unique<TKeySequenceItem>();
    std::unique_ptr<TmgrKeySequenceItem> Items;
};

class TfltKeySequence : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeySequence, TKeySequence>& Criteria();
    void Clear() override { OrganizationID = 0; }
    int OrganizationID = 0; // 0 any; else that organisation's and organisation 0's
};

class TmgrKeySequence : public TDeclaredManager<TKeySequence, TfltKeySequence> {};

bool KeySequenceNameExists(int id, const QString& name);
bool KeySequenceLogicalIDExists(int id, int logicalID);

// "(  OrganizationID = ? OR OrganizationID = 0 )" and its twin: the organisation's rows and
// those that serve every organisation.
template <class F, class T>
void OrganizationOrAll(TFilterDeclaration<F, T>& d, int F::*m)
{
    d.Add({[m](const F& f) { return f.*m != 0; },
           [m](const F& f, BoSql& s) { s.Add(QStringLiteral(" (  OrganizationID = ? OR     OrganizationID = 0 )"), f.*m); },
           [m](const F& f, const T& o) { return o.Organization->ID == f.*m || o.Organization->ID == 0; }});
}

} // namespace bv
