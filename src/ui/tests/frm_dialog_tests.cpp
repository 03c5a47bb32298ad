#include "ui/frm_dialog.h"

#include "platform/registry.h"
#include "objects/sales/clerk.h"
#include "ui/frm_about.h"
#include "ui/logged_on_clerk.h"
#include "ui/translate.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bv {
namespace test {

// A label of another kind (the look-alikes of other component packs).
class TJvLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

} // namespace test
namespace {

using test::TJvLabel;

// The test dialog: a page control holding its own controls, as the area dialog does.
class TfrmTest : public TfrmDialog {
public:
    explicit TfrmTest(bool pageRule = false, bool applyOff = false)
    {
        setObjectName(QStringLiteral("frmTest"));
        setWindowTitle(QStringLiteral("Areas"));
        Tag = 96;
        LoadLanguageToPageControl = pageRule;
        auto* layout = new QVBoxLayout(tabGeneric);
        label = new QLabel(QStringLiteral("Name"), tabGeneric);
        jvLabel = new TJvLabel(QStringLiteral("Jv"), tabGeneric);
        group = new QGroupBox(QStringLiteral("Group"), tabGeneric);
        radio = new TRadioGroup(QStringLiteral("Radio"), tabGeneric);
        check = new QCheckBox(QStringLiteral("Check"), group);
        button = new QPushButton(QStringLiteral("Button"), tabGeneric);
        pages = new QTabWidget(tabGeneric);
        auto* sheet = new QWidget;
        pageLabel = new QLabel(QStringLiteral("Inside"), sheet);
        pages->addTab(sheet, QStringLiteral("Sheet"));
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(jvLabel), static_cast<QWidget*>(group),
                           static_cast<QWidget*>(radio), static_cast<QWidget*>(button), static_cast<QWidget*>(pages)})
            layout->addWidget(w);
        if (applyOff)
            cmbApply->setEnabled(false);
        Loaded();
    }
    QLabel* label;
    QLabel* jvLabel;
    QGroupBox* group;
    QGroupBox* radio;
    QCheckBox* check;
    QPushButton* button;
    QTabWidget* pages;
    QLabel* pageLabel;
};

using FrmDialog = test::UiTest;

TEST_F(FrmDialog, FileModeTranslatesTheKnownClassesOnly)
{
    struct Row {
        bool pageRule;
        const char* name;
        std::function<QString(TfrmTest&)> text;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {false, "caption (Tag 96)", [](TfrmTest& d) { return d.windowTitle(); }, "[Areas]"},
        {false, "label", [](TfrmTest& d) { return d.label->text(); }, "[Name]"},
        {false, "label subclass", [](TfrmTest& d) { return d.jvLabel->text(); }, "Jv"},
        {false, "group box", [](TfrmTest& d) { return d.group->title(); }, "[Group]"},
        {false, "radio group", [](TfrmTest& d) { return d.radio->title(); }, "[Radio]"},
        {false, "check box inside a group", [](TfrmTest& d) { return d.check->text(); }, "[Check]"},
        {false, "button", [](TfrmTest& d) { return d.button->text(); }, "[Button]"},
        {false, "OK of the bar", [](TfrmTest& d) { return d.cmbOK->text(); }, "[OK]"},
        {false, "page caption", [](TfrmTest& d) { return d.pages->tabText(0); }, "[Sheet]"},
        {false, "inside a page", [](TfrmTest& d) { return d.pageLabel->text(); }, "[Inside]"},
        {true, "page control under the rule", [](TfrmTest& d) { return d.pages->tabText(0); }, "Sheet"},
        {true, "inside a page under the rule", [](TfrmTest& d) { return d.pageLabel->text(); }, "Inside"},
        {true, "label beside it under the rule", [](TfrmTest& d) { return d.label->text(); }, "[Name]"},
    };
    for (const Row& row : rows) {
        TfrmTest dialog(row.pageRule);
        EXPECT_EQ(row.text(dialog), QString::fromLatin1(row.expected)) << row.name;
    }
}

TEST_F(FrmDialog, DatabaseModeWithoutTheNewerLayerTranslatesNothing)
{
    SystemSettings().DataMode = 1;
    TfrmTest dialog;
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Name"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("[Areas]")); // the caption is the dialog's own step
}

TEST_F(FrmDialog, ViewOnlyAreaDisablesOkAndApplyButNotCancel)
{
    TAccessRights rights{};
    rights[4] = 2; // the location area, view only
    SetLogonRights(rights);
    {
        TfrmTest dialog;
        EXPECT_FALSE(dialog.cmbOK->isEnabled());
        EXPECT_FALSE(dialog.cmbApply->isEnabled());
        EXPECT_TRUE(dialog.cmbCancel->isEnabled());
        dialog.show();
        dialog.cmbCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    rights[4] = 1; // no access: the dialog is refused, shown neither modal nor modeless
    SetLogonRights(rights);
    {
        TfrmTest refused;
        EXPECT_TRUE(refused.Refused());
        EXPECT_FALSE(refused.cmbOK->isEnabled());
        EXPECT_EQ(refused.exec(), QDialog::Rejected);
        refused.show();
        EXPECT_FALSE(refused.isVisible());
    }

    // Full rights: OK on, an Apply the dialog switched off stays off.
    SetLogonRights(TAccessRights{});
    TfrmTest applyOff(false, true);
    EXPECT_TRUE(applyOff.cmbOK->isEnabled());
    EXPECT_FALSE(applyOff.cmbApply->isEnabled());

    // No logon required (no rights in force): nothing is restricted.
    rights[4] = 2;
    SetLogonRights(std::nullopt);
    TfrmTest open;
    EXPECT_TRUE(open.cmbOK->isEnabled());
    EXPECT_TRUE(open.cmbApply->isEnabled());

    // A logon required and nobody logged on: no rights at all; dialogs of no area still open.
    SystemSettings().ClerkLogon = 1;
    EXPECT_TRUE(TfrmTest().Refused());
    EXPECT_EQ(ControlTagAccess(313), aaFull);
    SystemSettings().ClerkLogon = 0;
}

TEST_F(FrmDialog, LoggedOnClerkFromStartToResetHoldsItsClerkOnce)
{
    ResetLogonClerk(); // what the start-up leaves
    TAccessRights nobody;
    nobody.fill(1);
    nobody[0] = 0;
    EXPECT_EQ(LoggedOnClerk().ClerkID, 0);
    EXPECT_FALSE(LoggedOnClerk().Clerk);
    EXPECT_EQ(LoggedOnClerk().Rights, nobody);
    EXPECT_FALSE(LoggedOnClerk().RightsInForce);

    static int freed = 0;
    struct TCountedClerk : TClerk {
        ~TCountedClerk() override { ++freed; }
    };
    TAccessRights rights{};
    rights[5] = 2;
    SetLogonClerk(std::make_unique<TCountedClerk>(), 12, QStringLiteral("Ann"), rights);
    EXPECT_EQ(LoggedOnClerk().ClerkID, 12);
    EXPECT_TRUE(LoggedOnClerk().RightsInForce);
    ResetLogonClerk();
    EXPECT_EQ(freed, 1);
    ResetLogonClerk();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(LoggedOnClerk().Rights, nobody);
}

TEST_F(FrmDialog, AccessAreaCodesMapToTheirIndexByMode)
{
    const int database[] = {0, 1, 6, 7, 5, 9, 12, 11, 8, 4, 17, 11, 21, 13, 14};
    for (int code = 0; code <= 14; ++code) {
        SystemSettings().DataMode = 0;
        EXPECT_EQ(MapAccessArea(code), code) << code;
        SystemSettings().DataMode = 1;
        EXPECT_EQ(MapAccessArea(code), database[code]) << code;
    }
    SystemSettings().DataMode = 0;
}

TEST_F(FrmDialog, DatabaseModeMapsTheLocationAreaToIndexFive)
{
    SystemSettings().DataMode = 1;
    TAccessRights rights{};
    rights[4] = 2;
    SetLogonRights(rights);
    EXPECT_FALSE(IsControlTagRestricted(96));
    rights[5] = 2;
    SetLogonRights(rights);
    EXPECT_TRUE(IsControlTagRestricted(96));
    EXPECT_FALSE(IsControlTagRestricted(313)); // a tag that only switches on the caption translation
}

TEST_F(FrmDialog, PlacementIsRestoredOnReopening)
{
    QRect first;
    {
        TfrmTest dialog;
        dialog.show();
        dialog.resize(420, 310);
        dialog.move(130, 140);
        first = QRect(dialog.pos(), dialog.size());
    }
    TfrmTest again;
    EXPECT_EQ(again.size(), first.size());
    EXPECT_EQ(again.pos(), QPoint(first.x(), first.y()));
    Registry reg(RegistryHive::User);
    ASSERT_TRUE(reg.OpenKeyReadOnly(TfrmDialog::FormsKey() + QStringLiteral("\\frmTest")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Width")), first.width());
}

TEST_F(FrmDialog, FormsAreGrabbedForALook)
{
    TfrmTest dialog;
    dialog.resize(420, 320);
    Grab(dialog, QStringLiteral("frmDialog"));
    TfrmAbout about;
    Grab(about, QStringLiteral("frmAbout"));
}

TEST_F(FrmDialog, AboutShowsTheDatabaseLinesOnlyInDatabaseMode)
{
    for (int mode : {0, 1}) {
        SystemSettings().DataMode = quint8(mode);
        TfrmAbout about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(about.Label3->text().endsWith(QStringLiteral(".150")), mode == 1) << about.Label3->text().toStdString();
        EXPECT_EQ(about.Label2->text(), QStringLiteral("Release date 12/2007"));
        EXPECT_EQ(about.Label4->text(), QStringLiteral("[Ethernet] v2.00"));
        EXPECT_EQ(about.Label6->isVisibleTo(&about), mode == 1);
        EXPECT_EQ(about.SpeedButton1->text(), QStringLiteral("[OK]"));
    }
}

} // namespace
} // namespace bv

#include "frm_dialog_tests.moc"
