#pragma once
// Terminal types and port types: two plain lookups of the till. `TPortType` is the pattern
// with nothing added; see src/objects/README.md.

#include "objects/declared.h"

namespace bv {

// ---- TPortTypeUnit

class TPortType : public TDeclaredObject<TPortType> {
public:
    static const TDeclaration<TPortType>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    bool Disabled = false;
    // Not a column: set only by callers, compared by ObjectByCode.
    QString Code;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
};
using TPortTypeDB = TDeclaredDB<TPortType>;

class TmgrPortType : public TDeclaredManager<TPortType> {
public:
    // Loads the list, then the first type whose Code equals the text.
    TPortType* ObjectByCode(const QString& code);
};

bool PortTypeNameExists(int id, const QString& description);

// ---- TTerminalTypeUnit

class TTerminalType : public TDeclaredObject<TTerminalType> {
public:
    static const TDeclaration<TTerminalType>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // Type 9 runs the menu system.
    bool GetUseMenuSystem() const { return ID == 9; }

    QString Description;
    bool Disabled = false;
    QString Code;
};
using TTerminalTypeDB = TDeclaredDB<TTerminalType>;

class TmgrTerminalType : public TDeclaredManager<TTerminalType> {
public:
    TTerminalType* ObjectByCode(const QString& code);
};

bool TerminalTypeNameExists(int id, const QString& description);

} // namespace bv
