#include "ui/frm_dialog.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "platform/registry.h"
#include "ui/access_rights.h"
#include "ui/attached_data.h"
#include "ui/logged_on_clerk.h"
#include "ui/translate.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace bv {

TfrmDialog::TfrmDialog(QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pgeGeneric = new TcxPageControl(this);
    pgeGeneric->setObjectName(QStringLiteral("pgeGeneric"));
    tabGeneric = new QWidget;
    tabGeneric->setObjectName(QStringLiteral("tabGeneric"));
    pgeGeneric->addTab(tabGeneric, QStringLiteral("tabGeneric"));
    pgeGeneric->tabBar()->hide();
    layout->addWidget(pgeGeneric, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(35);
    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    JvBevel2 = new QFrame(pnlBottom);
    JvBevel2->setObjectName(QStringLiteral("JvBevel2"));
    JvBevel2->setFrameShape(QFrame::HLine);
    JvBevel2->setFrameShadow(QFrame::Sunken);
    JvBevel2->setFixedHeight(2);
    bottom->addWidget(JvBevel2);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    Panel2 = new QWidget(pnlBottom);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(244);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 0, 8, 4);
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(75, 25);
        buttons->addWidget(b);
        return b;
    };
    cmbOK = button("cmbOK", "OK");
    cmbCancel = button("cmbCancel", "Cancel");
    cmbApply = button("cmbApply", "Apply");
    cmbOK->setDefault(true);
    connect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(Panel2);
    bottom->addLayout(row);
    layout->addWidget(pnlBottom);
}

TfrmDialog::~TfrmDialog()
{
    if (loaded_)
        SavePlacement();
    FreeListItemObjects(this, this);
}

QString TfrmDialog::FormsKey()
{
    return QStringLiteral("\\Software\\Vemra POS\\Orbisane\\Forms");
}

void TfrmDialog::Loaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    placementName_ = objectName();
    RestorePlacement();
    if (Tag != 0)
        setWindowTitle(TranslateText(windowTitle()));
    TranslateControls(this, !LoadLanguageToPageControl);
    const TAreaAccess access = ControlTagAccess(Tag);
    refused_ = access == aaNone;
    const bool restricted = access != aaFull;
    cmbOK->setEnabled(!restricted);
    // An Apply the dialog disabled itself stays disabled.
    if (cmbApply->isEnabled())
        cmbApply->setEnabled(!restricted);
}

bool TfrmDialog::Refuse()
{
    Loaded();
    if (!refused_)
        return false;
    LogActivity(QStringLiteral("Access denied: the dialog ") + windowTitle() + QStringLiteral(" is closed to clerk %1").arg(LoggedOnClerk().ClerkID),
                {.Show = true});
    setResult(QDialog::Rejected);
    return true;
}

int TfrmDialog::exec()
{
    if (Refuse())
        return QDialog::Rejected;
    return QDialog::exec();
}

void TfrmDialog::setVisible(bool visible)
{
    if (visible && !isVisible() && Refuse())
        return;
    QDialog::setVisible(visible);
}

void TfrmDialog::RestorePlacement()
{
    if (placementName_.isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(FormsKey() + QLatin1Char('\\') + placementName_))
        return; // never stored: the dialog's own placement
    const int w = reg.ReadInteger(QStringLiteral("Width"), width());
    const int h = reg.ReadInteger(QStringLiteral("Height"), height());
    if (w > 0 && h > 0)
        resize(w, h);
    move(reg.ReadInteger(QStringLiteral("Left"), x()), reg.ReadInteger(QStringLiteral("Top"), y()));
    if (reg.ReadInteger(QStringLiteral("State"), 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmDialog::SavePlacement()
{
    if (placementName_.isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(FormsKey() + QLatin1Char('\\') + placementName_, true))
        return;
    const QRect r = isMaximized() ? normalGeometry() : QRect(pos(), size());
    reg.WriteInteger(QStringLiteral("Left"), r.x());
    reg.WriteInteger(QStringLiteral("Top"), r.y());
    reg.WriteInteger(QStringLiteral("Width"), r.width());
    reg.WriteInteger(QStringLiteral("Height"), r.height());
    reg.WriteInteger(QStringLiteral("State"), isMaximized() ? 2 : 0);
}

void TfrmDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        ShowHtmlHelp(QApplication::activeWindow(), HelpFileName(), HH_DISPLAY_INDEX, windowTitle());
    QDialog::keyReleaseEvent(event);
}

void TfrmDialog::showEvent(QShowEvent* event)
{
    Loaded();
    QDialog::showEvent(event);
}

} // namespace bv
