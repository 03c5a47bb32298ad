#include "keypad/menuboard/menuboard_module.h"

#include "keypad/menuboard/menuboard_mod.h"
#include "ui/combos.h"

namespace bv {

namespace {

class TMenuboardModule final : public TModule {
public:
    const char* Name() const override { return "menuboard"; }
    void Init(TServiceRegistry&) override
    {
        RegisterObjectDialog(QStringLiteral("ExecuteModifyMenuboard"),
                             [](TBASEObject* object, TBASEObjectManager*, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteModifyMenuboard(dynamic_cast<TKeypad*>(object), owner, clerk);
                             });
        RegisterObjectDialog(QStringLiteral("ExecuteAddMenuboard"),
                             [](TBASEObject*, TBASEObjectManager* list, const TClerk* clerk, QObject* owner, bool&) {
                                 return ExecuteAddMenuboard(dynamic_cast<TmgrKeypad*>(list), owner, clerk, nullptr, 0);
                             });
    }
    void Stop() override
    {
        UnregisterObjectDialog(QStringLiteral("ExecuteModifyMenuboard"));
        UnregisterObjectDialog(QStringLiteral("ExecuteAddMenuboard"));
    }
};

} // namespace

std::unique_ptr<TModule> MenuboardModule()
{
    return std::make_unique<TMenuboardModule>();
}

} // namespace bv
