#include "framework/language.h"

#include "framework/application_manager.h"
#include "platform/exception.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QTabWidget>
#include <mutex>

namespace bv {

namespace {
std::mutex g_mutex;
LanguageTranslator g_translator;
QHash<QString, QString> g_kept;

QString Tr(const QString& text)
{
    return GetLanguageStringDLL(text);
}

// Builds a label once; later calls get the kept text.
QString Kept(const char* key, const std::function<QString()>& build)
{
    const QString name = QString::fromLatin1(key);
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_kept.constFind(name);
        if (it != g_kept.constEnd())
            return *it;
    }
    const QString value = build(); // outside the lock: the translator may show a message
    std::lock_guard lock(g_mutex);
    return *g_kept.insert(name, value);
}

QString Wildcard(const QString& words)
{
    return QStringLiteral(" <") + words + QLatin1Char('>');
}

TApplicationType CurrentType()
{
    return AppMgr ? AppMgr->GetApplicationType() : atOrbisane;
}
} // namespace

void SetLanguageTranslator(LanguageTranslator translator)
{
    std::lock_guard lock(g_mutex);
    g_translator = std::move(translator);
    g_kept.clear();
}

void ResetTranslatedConstants()
{
    std::lock_guard lock(g_mutex);
    g_kept.clear();
}

QString GetLanguageStringDLL(const QString& text, bool databaseDictionary)
{
    if (!AppMgr)
        return text;
    QString word = text;
    if (AppMgr->GetApplicationType() != atOrbisane)
        word.replace(QStringLiteral("Organization"), QStringLiteral("Organisation"));
    word.replace(QStringLiteral("Till"), QStringLiteral("Terminal"));
    LanguageTranslator translator;
    {
        std::lock_guard lock(g_mutex);
        translator = g_translator;
    }
    if (!translator)
        return word;
    try {
        const QString translated = translator(word, databaseDictionary);
        return translated.isEmpty() ? word : translated;
    } catch (const Exception& e) {
        AppMgr->MessageManager().ShowTimed(
            QStringLiteral("Error in language DLL : '") + word + QStringLiteral("'\r") + e.Message(), 3);
    } catch (const std::exception& e) {
        AppMgr->MessageManager().ShowTimed(
            QStringLiteral("Error in language DLL : '") + word + QStringLiteral("'\r") + QString::fromLocal8Bit(e.what()),
            3);
    }
    return word;
}

void AssignObjectProperties(QWidget* control)
{
    if (!control || !AppMgr)
        return;
    QList<QWidget*> all = control->findChildren<QWidget*>();
    all.prepend(control);
    for (QWidget* w : all) {
        if (!w->toolTip().isEmpty())
            w->setToolTip(Tr(w->toolTip()));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty())
                label->setText(Tr(label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty())
                button->setText(Tr(button->text()));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle(Tr(group->title()));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, Tr(combo->itemText(i)));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, Tr(tabs->tabText(i)));
        }
        if (w->isWindow() && !w->windowTitle().isEmpty())
            w->setWindowTitle(Tr(w->windowTitle()));
    }
}

#define BV_KEPT_LABEL(name, english) \
    QString name() { return Kept(#name, [] { return Tr(QStringLiteral(english)); }); }

BV_KEPT_LABEL(CONST_EVENT_STR, "Event")
BV_KEPT_LABEL(CONST_CUSTOMER_STR, "Customer")
BV_KEPT_LABEL(CONST_SERVER_STR, "Server")
BV_KEPT_LABEL(CONST_SUITE_STR, "Suite")
BV_KEPT_LABEL(CONST_ORDERNUMBER_STR, "Order #")
BV_KEPT_LABEL(CONST_PRINTED_STR, "Printed")
BV_KEPT_LABEL(CONST_ADOTOTAL_STR, "ADO TOTAL")
BV_KEPT_LABEL(CONST_EDOTOTAL_STR, "EDO TOTAL")
BV_KEPT_LABEL(CONST_ITEMTOTAL_STR, "ITEMS TOT")
BV_KEPT_LABEL(CONST_DISCOUNT_STR, "DISCOUNT")
BV_KEPT_LABEL(CONST_SERVCHRG_STR, "SERV CHRG")
BV_KEPT_LABEL(CONST_TIPS_STR, "TIPS")
BV_KEPT_LABEL(CONST_TAXEXC_STR, "TAX EXC")
BV_KEPT_LABEL(CONST_TAXINC_STR, "TAX INC")
BV_KEPT_LABEL(CONST_TOTAL_STR, "TOTAL")
BV_KEPT_LABEL(CONST_CUSTOMERSUMMARY_STR, "CUSTOMER SUMMARY")
BV_KEPT_LABEL(CONST_PREAUTH_STR, "PRE AUTH")
BV_KEPT_LABEL(CONST_OTHERPAYMENTS_STR, "Other Payments")
BV_KEPT_LABEL(CONST_TIPAMOUNT_STR, "Tip Amount")
BV_KEPT_LABEL(CONST_DESCRIPTION_STR, "Description")
BV_KEPT_LABEL(CONST_ERROR_STR, "Error")
BV_KEPT_LABEL(CONST_WARNING_STR, "Warning")
BV_KEPT_LABEL(CONST_ADD_STR, "Add")
BV_KEPT_LABEL(CONST_MODIFY_STR, "Modify")
BV_KEPT_LABEL(CONST_DELETE_STR, "Delete")
BV_KEPT_LABEL(CONST_RELOAD_STR, "Reload")
BV_KEPT_LABEL(CONST_RESET_STR, "Reset")
BV_KEPT_LABEL(SHEETSTATE_LC_OPEN, "Open")
BV_KEPT_LABEL(SHEETSTATE_LC_VALID, "Validated")
BV_KEPT_LABEL(SHEETSTATE_LC_POSTED, "Closed")

#undef BV_KEPT_LABEL

QString CONST_ORGANIZATION_STR()
{
    return Kept("CONST_ORGANIZATION_STR", [] {
        return Tr(CurrentType() == atOrbisane ? QStringLiteral("Organization") : QStringLiteral("Organisation"));
    });
}

QString CONST_DEPARTMENT_STR()
{
    return Kept("CONST_DEPARTMENT_STR", [] {
        const bool sites = AppMgr && AppMgr->ShowSites();
        return Tr(sites ? QStringLiteral("Site") : QStringLiteral("Department"));
    });
}

QString CONST_COLOUR_STR()
{
    return Kept("CONST_COLOUR_STR", [] {
        return Tr(CurrentType() == atOrbisane ? QStringLiteral("Color") : QStringLiteral("Colour"));
    });
}

QString WILDCARDSTRINGSYSTEM()
{
    return Kept("WILDCARDSTRINGSYSTEM", [] { return Wildcard(Tr(QStringLiteral("System Wide"))); });
}

QString WILDCARDSTRINGORGANIZATION()
{
    return Kept("WILDCARDSTRINGORGANIZATION", [] {
        if (AppMgr && AppMgr->ShowOrganizations())
            return Wildcard(CONST_ORGANIZATION_STR() + QLatin1Char(' ') + Tr(QStringLiteral("Wide")));
        return WILDCARDSTRINGSYSTEM();
    });
}

QString WILDCARDSTRINGNONE()
{
    return Kept("WILDCARDSTRINGNONE", [] { return Wildcard(Tr(QStringLiteral("None"))); });
}

QString WILDCARDSTRINGNULL()
{
    return Kept("WILDCARDSTRINGNULL", [] { return Wildcard(Tr(QStringLiteral("Please select"))); });
}

QString WILDCARDSTRINGALL()
{
    return Kept("WILDCARDSTRINGALL", [] { return Wildcard(Tr(QStringLiteral("All"))); });
}

QString WILDCARDPLEASESELECTORG()
{
    return Kept("WILDCARDPLEASESELECTORG", [] {
        return Wildcard(Tr(QStringLiteral("Please select an")) + QLatin1Char(' ') + CONST_ORGANIZATION_STR());
    });
}

} // namespace bv
