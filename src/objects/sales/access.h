#pragma once
// Access levels (tblAccessLevel, numbered rights), access areas (tblAccessArea) and online
// access areas (tblAccessAreaOnline, a tree by ParentID). Levels and areas also hold a code
// that is never stored: callers set it, and only ObjectByCode reads it.

#include "objects/declared.h"

namespace bv {

class TAccessLevel : public TDeclaredObject<TAccessLevel> {
public:
    static const TDeclaration<TAccessLevel>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    int LogicalID = 0;
    QString Description;
    QString Code; // not stored
};

using TAccessLevelDB = TDeclaredDB<TAccessLevel>;

class TfltAccessLevel : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltAccessLevel, TAccessLevel>& Criteria();
    void Clear() override { LogicalIDList.clear(); }
    QString LogicalIDList; // level numbers, not row IDs
};

class TmgrAccessLevel : public TDeclaredManager<TAccessLevel, TfltAccessLevel> {
public:
    TAccessLevel* ObjectByCode(const QString& text);
};

class TAccessArea : public TDeclaredObject<TAccessArea> {
public:
    static const TDeclaration<TAccessArea>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    QString Description;
    QString Code; // not stored
};

using TAccessAreaDB = TDeclaredDB<TAccessArea>;

class TfltAccessArea : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltAccessArea, TAccessArea>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrAccessArea : public TDeclaredManager<TAccessArea, TfltAccessArea> {
public:
    TAccessArea* ObjectByCode(const QString& text);
};

class TAccessAreaOnline : public TDeclaredObject<TAccessAreaOnline> {
public:
    static const TDeclaration<TAccessAreaOnline>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    int ParentID = 0; // 0 at the top of the tree
};

using TAccessAreaOnlineDB = TDeclaredDB<TAccessAreaOnline>;

class TfltAccessAreaOnline : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltAccessAreaOnline, TAccessAreaOnline>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrAccessAreaOnline : public TDeclaredManager<TAccessAreaOnline, TfltAccessAreaOnline> {};

bool AccessLevelNameExists(int id, const QString& description);
bool AccessLevelLogicalIDExists(int id, int logicalID);
bool AccessAreaNameExists(int id, const QString& description);
bool AccessAreaOnlineNameExists(int id, const QString& description);

} // namespace bv
