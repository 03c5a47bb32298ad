#include "ui/module_window.h"

#include "framework/gateway.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "platform/registry.h"
#include "ui/dialog_tab_state.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace bv {

// ---------------------------------------------------------------------------------------
// TPopupMenuDirector

TPopupMenuDirector::TPopupMenuDirector(QWidget* control) : popup_(new QMenu(control))
{
    AddComponentHook(control);
}

TPopupMenuDirector::~TPopupMenuDirector()
{
    delete popup_.data();
}

void TPopupMenuDirector::AddComponentHook(QWidget* control)
{
    if (!control)
        return;
    control->setContextMenuPolicy(Qt::CustomContextMenu);
}

QAction* TPopupMenuDirector::Make(const QString& name, const QString& caption, std::function<void(QAction*)> click, QObject* owner)
{
    auto* item = new QAction(caption, owner);
    item->setObjectName(name);
    if (click)
        QObject::connect(item, &QAction::triggered, item, [item, click] { click(item); });
    return item;
}

void TPopupMenuDirector::AddItem(const QString& name, const QString& caption, std::function<void(QAction*)> click,
                                 const QString& parentName)
{
    if (!parentName.isEmpty())
        return; // sub-items are made with CreateItem
    popup_->addAction(Make(name, caption, std::move(click), popup_));
}

void TPopupMenuDirector::InsertItem(const QString& name, const QString& caption, std::function<void(QAction*)> click,
                                    const QString& parentName)
{
    if (!parentName.isEmpty())
        return;
    QAction* first = popup_->actions().isEmpty() ? nullptr : popup_->actions().first();
    popup_->insertAction(first, Make(name, caption, std::move(click), popup_));
}

QAction* TPopupMenuDirector::CreateItem(const QString& name, const QString& caption, std::function<void(QAction*)> click, QMenu* ownerItem)
{
    return Make(name, caption, std::move(click), ownerItem ? static_cast<QObject*>(ownerItem) : popup_.data());
}

namespace {
QAction* FindItem(const QList<QAction*>& items, const QString& name)
{
    for (QAction* a : items) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            if (QAction* found = FindItem(a->menu()->actions(), name))
                return found;
    }
    return nullptr;
}
} // namespace

QAction* TPopupMenuDirector::GetMenuItem(const QString& name) const
{
    return FindItem(popup_->actions(), name);
}

bool TPopupMenuDirector::GetItemCheck(const QString& name) const
{
    const QAction* a = GetMenuItem(name);
    return a && a->isChecked();
}

void TPopupMenuDirector::SetItemCheck(const QString& name, bool checked)
{
    if (QAction* a = GetMenuItem(name)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void TPopupMenuDirector::SetItemVisible(const QString& name, bool visible)
{
    if (QAction* a = GetMenuItem(name))
        a->setVisible(visible);
}

void TPopupMenuDirector::SetItemEnabled(const QString& name, bool enabled)
{
    if (QAction* a = GetMenuItem(name))
        a->setEnabled(enabled);
}

void TPopupMenuDirector::SetItemCaption(const QString& name, const QString& caption)
{
    if (QAction* a = GetMenuItem(name))
        a->setText(caption);
}

void TPopupMenuDirector::SetItemGroup(const QString& name, int group)
{
    QAction* a = GetMenuItem(name);
    if (!a)
        return;
    QActionGroup*& g = groups_[group];
    if (!g)
        g = new QActionGroup(popup_);
    a->setCheckable(true);
    g->addAction(a);
}

void TPopupMenuDirector::ToggleItemCheck(const QString& name)
{
    if (QAction* a = GetMenuItem(name))
        SetItemCheck(name, !a->isChecked());
}

void TPopupMenuDirector::Show(int x, int y)
{
    popup_->popup(QPoint(x, y));
}

void TPopupMenuDirector::Clear()
{
    for (QAction* a : popup_->actions()) {
        popup_->removeAction(a);
        if (a->parent() == popup_)
            a->deleteLater();
    }
}

// ---------------------------------------------------------------------------------------
// TfrmBASEDevExDialog

TfrmBASEDevExDialog::TfrmBASEDevExDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBASEDevExDialog"));
    setWindowTitle(QStringLiteral("frmBASEDevExDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->hide();
    outer->addWidget(pnlHeader);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(4, 4, 0, 4);
    pgcPseudoForms = new QTabWidget(this);
    pgcPseudoForms->setObjectName(QStringLiteral("pgcPseudoForms"));
    middle->addWidget(pgcPseudoForms, 1);
    dxBar = new QToolBar(QStringLiteral("Tool Bar"), this);
    dxBar->setObjectName(QStringLiteral("Custom 1"));
    dxBar->setOrientation(Qt::Vertical);
    dxBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxBar->setMovable(false);
    const auto item = [&](const char* name, const QString& caption) {
        QAction* a = dxBar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString(caption).remove(QLatin1Char('&')));
        return a;
    };
    dxNew = item("dxNew", QStringLiteral("&New"));
    dxModify = item("dxModify", QStringLiteral("&Modify"));
    dxCopy = item("dxCopy", QStringLiteral("&Copy"));
    dxDelete = item("dxDelete", QStringLiteral("&Delete"));
    dxPrint = item("dxPrint", QStringLiteral("&Print"));
    dxPreview = item("dxPreview", QStringLiteral("P&review"));
    dxEmail = item("dxEmail", QStringLiteral("Email"));
    dxHelp = item("dxHelp", QStringLiteral("&Help"));
    dxExit = item("dxExit", QStringLiteral("Close"));
    dxExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    middle->addWidget(dxBar);
    outer->addLayout(middle, 1);
    dxStatusBar = new QStatusBar(this);
    dxStatusBar->setObjectName(QStringLiteral("dxStatusBar"));
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(dxStatusBar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (i == 0)
            panel->setFixedWidth(250);
        dxStatusBar->addWidget(panel, i);
    }
    outer->addWidget(dxStatusBar);
    resize(760, 520);
}

void TfrmBASEDevExDialog::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        OnKeyDown(event->key());
    QDialog::keyPressEvent(event);
}

void TfrmBASEDevExDialog::closeEvent(QCloseEvent* event)
{
    if (OnClose)
        OnClose();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// TddBASEModuleDevEx

TddBASEModuleDevEx::TddBASEModuleDevEx() : TabStates(std::make_unique<TmgrDialogTabState>())
{
    TabStates->Load();
}

TddBASEModuleDevEx::TddBASEModuleDevEx(void* owner, bool stayOnTop) : TddBASEModuleDevEx()
{
    Owner = owner;
    StayOnTop = stayOnTop;
}

TddBASEModuleDevEx::~TddBASEModuleDevEx() = default;

void TddBASEModuleDevEx::InitializeFormStateSimple(TfrmBASEDevExDialog* form)
{
    ModuleForm = form;
    QTabWidget* pages = form->pgcPseudoForms;
    PopupDirector = std::make_unique<TPopupMenuDirector>(pages->tabBar());
    QObject::connect(pages->tabBar(), &QWidget::customContextMenuRequested, form, [this, pages](const QPoint& at) {
        CreatePopupItems();
        PopupDirector->Show(pages->tabBar()->mapToGlobal(at).x(), pages->tabBar()->mapToGlobal(at).y());
    });
    QString version;
    if (TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr)
        version = gateway->ApplicationVersionString();
    form->setWindowTitle(GetLanguageStringDLL(form->windowTitle()) + QStringLiteral("  ") + version);
    form->OnKeyDown = [this](int key) {
        if (key == Qt::Key_F1)
            ExecuteHelpFile();
        else if (key == Qt::Key_F5)
            OnTabChange();
    };
    const auto bind = [form](QAction* a, std::function<void()> run) {
        QObject::connect(a, &QAction::triggered, form, std::move(run));
        a->setText(GetLanguageStringDLL(a->text()));
    };
    bind(form->dxNew, [this] { OnTabNew(); });
    bind(form->dxModify, [this] { OnTabModify(); });
    bind(form->dxDelete, [this] { OnTabDelete(); });
    bind(form->dxHelp, [this] { OnTabHelp(); });
    bind(form->dxExit, [this] { OnTabExit(); });
    bind(form->dxPreview, [this] { OnTabReport(otPreview); });
    bind(form->dxEmail, [this] { OnTabReport(otEmail); });
    bind(form->dxPrint, [this] { OnTabReport(otPrint); });
    bind(form->dxCopy, [this] { OnTabCopy(); });
    QObject::connect(pages, &QTabWidget::currentChanged, form, [this] { OnTabChange(); });
    SetToolBarEnabled(false, false, false, true, true, true, false);
}

void TddBASEModuleDevEx::InitializeFormState(TfrmBASEDevExDialog* form, const QString& registryRoot)
{
    RegistryRoot = registryRoot;
    InitializeFormStateSimple(form);
    TabTranslated.assign(static_cast<std::size_t>(form->pgcPseudoForms->count()), false);
    for (int i = 0; i < form->pgcPseudoForms->count(); ++i)
        form->pgcPseudoForms->setTabText(i, GetLanguageStringDLL(form->pgcPseudoForms->tabText(i)));
    form->setWindowTitle(GetLanguageStringDLL(form->windowTitle()));
}

void TddBASEModuleDevEx::OnTabChange()
{
    if (!ModuleForm)
        return;
    const int index = ModuleForm->pgcPseudoForms->currentIndex();
    if (index < 0 || index >= static_cast<int>(TabTranslated.size()) || TabTranslated[static_cast<std::size_t>(index)])
        return;
    AssignObjectProperties(ModuleForm->pgcPseudoForms->widget(index));
    TabTranslated[static_cast<std::size_t>(index)] = true;
}

void TddBASEModuleDevEx::ExecuteHelpFile()
{
    if (AppMgr)
        AppMgr->Help().CallTopic(QString());
}

void TddBASEModuleDevEx::OnTabExit()
{
    if (ModuleForm)
        ModuleForm->close();
}

void TddBASEModuleDevEx::CreatePopupItems()
{
    PopupDirector->Clear();
    QTabWidget* pages = ModuleForm->pgcPseudoForms;
    for (int i = 0; i < pages->count(); ++i) {
        const int tag = pages->widget(i)->property("Tag").toInt();
        if (tag == 99)
            continue;
        const QString name = QStringLiteral("i") + QString::number(i);
        PopupDirector->AddItem(name, pages->tabText(i), [this](QAction* a) { OnSelectPopupItem(a); });
        PopupDirector->SetItemCheck(name, pages->isTabVisible(i));
        if (tag == 77)
            PopupDirector->SetItemEnabled(name, false);
    }
}

void TddBASEModuleDevEx::OnSelectPopupItem(QAction* item)
{
    if (!item || !ModuleForm)
        return;
    QTabWidget* pages = ModuleForm->pgcPseudoForms;
    int visible = 0;
    for (int i = 0; i < pages->count(); ++i)
        visible += pages->isTabVisible(i) ? 1 : 0;
    bool ok = false;
    const int index = item->objectName().mid(1).toInt(&ok);
    if (!ok || index < 0 || index >= pages->count())
        return;
    if (visible < 2 && pages->isTabVisible(index)) {
        VemraMessages().ShowTimed(QStringLiteral("At least one tab must be visible"), 0);
        return;
    }
    pages->setTabVisible(index, !pages->isTabVisible(index));
}

bool TddBASEModuleDevEx::DirectFakeModal()
{
    if (!ModuleForm)
        return false;
    ExecuteFilter();
    ModuleForm->show();
    WaitWhileVisible(ModuleForm);
    return true;
}

int TddBASEModuleDevEx::DirectModal()
{
    if (!ModuleForm)
        return 0;
    ExecuteFilter();
    return ModuleForm->exec();
}

bool TddBASEModuleDevEx::DirectModeless()
{
    if (!ModuleForm)
        return false;
    ModuleForm->OnClose = [this] { OnFormClose(); };
    ModuleForm->show();
    return true;
}

bool TddBASEModuleDevEx::CloseModeless()
{
    QApplication::processEvents();
    ModelessClosed = true;
    return true;
}

void TddBASEModuleDevEx::ActivateFormState()
{
    if (!ModuleForm || RegistryRoot.isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (reg.OpenKeyReadOnly(RegistryRoot + QStringLiteral("BarManager")))
        ModuleForm->dxBar->setVisible(true);
    if (reg.OpenKeyReadOnly(RegistryRoot + QStringLiteral("frmBASEDevExDialog"))) {
        const QByteArray geometry = reg.ReadBinary(QStringLiteral("Placement"));
        if (!geometry.isEmpty())
            ModuleForm->restoreGeometry(geometry);
    }
}

void TddBASEModuleDevEx::FinalizeFormState()
{
    if (!ModuleForm || RegistryRoot.isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(RegistryRoot + QStringLiteral("BarManager"), true))
        reg.WriteBool(QStringLiteral("Custom 1.Visible"), ModuleForm->dxBar->isVisible());
    if (reg.OpenKey(RegistryRoot + QStringLiteral("frmBASEDevExDialog"), true))
        reg.WriteBinary(QStringLiteral("Placement"), ModuleForm->saveGeometry());
}

void TddBASEModuleDevEx::SetToolBarEnabled(bool print, bool preview, bool copy, bool newItem, bool modify, bool deleteItem, bool email)
{
    if (!ModuleForm)
        return;
    ModuleForm->dxPrint->setEnabled(print);
    ModuleForm->dxPreview->setEnabled(preview);
    ModuleForm->dxCopy->setEnabled(copy);
    ModuleForm->dxNew->setEnabled(newItem);
    ModuleForm->dxModify->setEnabled(modify);
    ModuleForm->dxDelete->setEnabled(deleteItem);
    ModuleForm->dxEmail->setEnabled(email);
}

void TddBASEModuleDevEx::SetToolBarCaption(const QString& text)
{
    if (ModuleForm && ModuleForm->dxBar->windowTitle() == QLatin1String("Tool Bar"))
        ModuleForm->dxBar->setWindowTitle(text + QStringLiteral(" Toolbar"));
}

void TddBASEModuleDevEx::SetStatusBarText(const QString& text, int panel)
{
    if (!ModuleForm)
        return;
    if (auto* label = ModuleForm->dxStatusBar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel)))
        label->setText(text);
}

void TddBASEModuleDevEx::SetTabEnabled(const QString& tabName, QWidget* sheet)
{
    if (!sheet)
        return;
    const bool available = TabStates->GetAvailableByTabName(tabName);
    if (auto* pages = qobject_cast<QTabWidget*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr))
        pages->setTabVisible(pages->indexOf(sheet), available);
    if (!available)
        sheet->setProperty("Tag", 99);
}

void TddBASEModuleDevEx::RemoveOpenFormName(const QString& name)
{
    for (int i = 0; i < OpenFormNames.size(); ++i)
        if (OpenFormNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            OpenFormNames.removeAt(i);
            return;
        }
}

} // namespace bv
