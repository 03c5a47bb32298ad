#include "ui/tab_director.h"

#include "framework/application_manager.h"
#include "framework/bo_object.h"
#include "framework/common_system.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_security.h"
#include "objects/sales/clerk_type.h"
#include "objects/venue/organization.h"
#include "platform/registry.h"

#include <QApplication>
#include "ui/small_dialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QToolBox>
#include <QVBoxLayout>

namespace bv {

// ---------------------------------------------------------------------------------------
// Forms

TfrmBASEDevExTab::TfrmBASEDevExTab(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBASEDevExTab"));
    setWindowTitle(QStringLiteral("BASE Tab Form"));
    auto* layout = new QVBoxLayout(this);
    pgcPageControl = new QTabWidget(this);
    pgcPageControl->setObjectName(QStringLiteral("pgcPageControl"));
    tabBASE = new QWidget;
    tabBASE->setObjectName(QStringLiteral("tabBASE"));
    pgcPageControl->addTab(tabBASE, QStringLiteral("tabBASE"));
    layout->addWidget(pgcPageControl);
}

TfrmBASEDevExQuantumGridTab::TfrmBASEDevExQuantumGridTab(QWidget* parent) : TfrmBASEDevExTab(parent)
{
    setObjectName(QStringLiteral("frmBASEDevExQuantumGridTab"));
    auto* entire = new QHBoxLayout(tabBASE);
    entire->setContentsMargins(0, 0, 0, 0);
    cxSplitter = new QSplitter(Qt::Horizontal, tabBASE);
    cxSplitter->setObjectName(QStringLiteral("cxSplitter"));
    pnlTabLeft = new QWidget(cxSplitter);
    pnlTabLeft->setObjectName(QStringLiteral("pnlTabLeft"));
    auto* left = new QVBoxLayout(pnlTabLeft);
    left->setContentsMargins(0, 0, 0, 0);
    dxNavBar1 = new QToolBox(pnlTabLeft);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    const auto group = [this](const char* name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        page->setLayout(new QVBoxLayout);
        dxNavBar1->addItem(page, caption);
        return page;
    };
    dxFilters = group("dxFilters", QStringLiteral("Filters"));
    dxOptions = group("dxOptions", QStringLiteral("Options"));
    dxDisplay = group("dxDisplay", QStringLiteral("Display"));
    dxWizards = group("dxWizards", QStringLiteral("Wizards"));
    dxReports = group("dxReports", QStringLiteral("Reports"));
    dxExport = group("dxExport", QStringLiteral("Export Selected"));
    for (int i = 0; i < 5; ++i)
        dxNavBar1->setItemEnabled(i, false); // hidden until a concrete tab shows them
    const auto exportItem = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, dxExport);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        dxExport->layout()->addWidget(b);
        return b;
    };
    dxExportExcel = exportItem("dxExportExcel", QStringLiteral("Excel"));
    dxExportHTML = exportItem("dxExportHTML", QStringLiteral("HTML"));
    dxExportText = exportItem("dxExportText", QStringLiteral("Text"));
    dxExportXML = exportItem("dxExportXML", QStringLiteral("XML"));
    static_cast<QVBoxLayout*>(dxExport->layout())->addStretch();
    dxNavBar1->setCurrentWidget(dxExport);
    left->addWidget(dxNavBar1);
    pnlTabCentre = new QWidget(cxSplitter);
    pnlTabCentre->setObjectName(QStringLiteral("pnlTabCentre"));
    auto* centre = new QVBoxLayout(pnlTabCentre);
    centre->setContentsMargins(0, 0, 0, 0);
    pnlTabHeader = new QWidget(pnlTabCentre);
    pnlTabHeader->setObjectName(QStringLiteral("pnlTabHeader"));
    pnlTabHeader->hide();
    pnlTabMain = new QWidget(pnlTabCentre);
    pnlTabMain->setObjectName(QStringLiteral("pnlTabMain"));
    auto* main = new QVBoxLayout(pnlTabMain);
    main->setContentsMargins(0, 0, 0, 0);
    cxReview = new TcxGrid(pnlTabMain);
    main->addWidget(cxReview, 1);
    pnlTabMainFooter = new QWidget(pnlTabMain);
    pnlTabMainFooter->setObjectName(QStringLiteral("pnlTabMainFooter"));
    auto* buttons = new QHBoxLayout(pnlTabMainFooter);
    buttons->setContentsMargins(0, 4, 0, 0);
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlTabMainFooter);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add"));
    btnModify = button("btnModify", QStringLiteral("&Modify"));
    btnDelete = button("btnDelete", QStringLiteral("&Delete"));
    btnCopy = button("btnCopy", QStringLiteral("&Copy"));
    buttons->addStretch();
    pnlTabMainFooter->hide();
    main->addWidget(pnlTabMainFooter);
    pnlTabFooter = new QWidget(pnlTabCentre);
    pnlTabFooter->setObjectName(QStringLiteral("pnlTabFooter"));
    pnlTabFooter->hide();
    centre->addWidget(pnlTabHeader);
    centre->addWidget(pnlTabMain, 1);
    centre->addWidget(pnlTabFooter);
    cxSplitter->setStretchFactor(1, 1);
    entire->addWidget(cxSplitter);
    jvPopup = new QMenu(this);
    jvPopup->setObjectName(QStringLiteral("jvPopup"));
    const auto popupItem = [this](const char* name, const QString& caption) {
        QAction* a = jvPopup->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    pAdd = popupItem("pAdd", QStringLiteral("Add"));
    pModify = popupItem("pModify", QStringLiteral("Modify"));
    pDelete = popupItem("pDelete", QStringLiteral("Delete"));
    jvPopup->addSeparator();
    pReload = popupItem("pReload", QStringLiteral("Reload"));
    pReset = popupItem("pReset", QStringLiteral("Reset"));
    cxReview->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxReview->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { jvPopup->popup(cxReview->View()->viewport()->mapToGlobal(at)); });
}

// ---------------------------------------------------------------------------------------
// TTabDirector

QWidget* TTabDirector::ParentDirectorComponent() const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (TDialogDirector* d = TDialogDirector::ByForm(w); d && d == Owner)
            return w;
    return nullptr;
}

bool TTabDirector::DestroyForm(QWidget* form)
{
    if (form)
        form->deleteLater();
    return true;
}

bool TTabDirector::ValidatedGUI()
{
    ErrorList.clear();
    WarningList.clear();
    ValidateGUI();
    QStringList lines;
    for (const QString& e : ErrorList)
        lines << QStringLiteral("Error : ") + e;
    for (const QString& w : WarningList)
        lines << QStringLiteral("Warning : ") + w;
    if (lines.isEmpty())
        return true;
    if (ErrorList.isEmpty()) {
        lines << QString() << QStringLiteral("Is this okay?");
        return TCommonGUI::ConfirmDialog(lines.join(QLatin1Char('\n')));
    }
    VemraMessages().ShowTimed(lines.join(QLatin1Char('\n')), 3);
    return false;
}

void TReviewTabDirector::DoStatusBarProcedure(const QString& text, bool progressOn)
{
    if (!StatusBarProc)
        return;
    try {
        StatusBarProc(text, progressOn);
    } catch (const std::exception&) {
        // a host's status line is not worth failing the tab for
    }
}

// ---------------------------------------------------------------------------------------
// TddBASEDevExQuantumGridTab

TddBASEDevExQuantumGridTab::~TddBASEDevExQuantumGridTab() = default;

void TddBASEDevExQuantumGridTab::InitializeForm(TfrmBASEDevExQuantumGridTab* form, bool showEditItems)
{
    GridForm = form;
    Form = form;
    QObject::connect(form->btnAdd, &QPushButton::clicked, form, [this] { OnSelectAdd(); });
    QObject::connect(form->btnModify, &QPushButton::clicked, form, [this] { OnSelectModify(); });
    QObject::connect(form->btnDelete, &QPushButton::clicked, form, [this] { OnSelectDelete(); });
    QObject::connect(form->btnCopy, &QPushButton::clicked, form, [this] { OnSelectCopy(); });
    QObject::connect(form->pAdd, &QAction::triggered, form, [this] { OnSelectAdd(); });
    QObject::connect(form->pModify, &QAction::triggered, form, [this] { OnSelectModify(); });
    QObject::connect(form->pDelete, &QAction::triggered, form, [this] { OnSelectDelete(); });
    QObject::connect(form->pReload, &QAction::triggered, form, [this] { OnPopupItemReload(); });
    QObject::connect(form->pReset, &QAction::triggered, form, [this] { OnPopupItemReset(); });
    form->pAdd->setVisible(showEditItems);
    form->pModify->setVisible(showEditItems);
    form->pDelete->setVisible(showEditItems);
    form->pAdd->setText(CONST_ADD_STR());
    form->pModify->setText(CONST_MODIFY_STR());
    form->pDelete->setText(CONST_DELETE_STR());
    form->pReload->setText(CONST_RELOAD_STR());
    form->pReset->setText(CONST_RESET_STR());
    for (QPushButton* b : {form->dxExportExcel, form->dxExportHTML, form->dxExportText, form->dxExportXML})
        QObject::connect(b, &QPushButton::clicked, form, [this, b] { OnClickExport(b->text()); });
    if (!GridDirector)
        GridDirector = std::make_unique<TDevExQuantumGridDirector>(form->cxReview, false);
    GridDirector->SetDoubleClick([this] {
        DoResetTimeoutTimer();
        OnSelectModify();
    });
    form->cxReview->View()->installEventFilter(form); // focus reaches OnGridEnter through the view
    QObject::connect(form->cxReview->View()->selectionModel(), &QItemSelectionModel::currentChanged, form,
                     [this] { OnGridEnter(); });
    ExecuteFilterVisible(false);
}

void TddBASEDevExQuantumGridTab::InitializePC(QTabWidget* pageControl)
{
    Initialize();
    if (GridForm && pageControl)
        pageControl->addTab(GridForm->tabBASE, GridForm->pgcPageControl->tabText(0));
}

void TddBASEDevExQuantumGridTab::FinalizePC()
{
    if (!GridForm || !GridForm->tabBASE)
        return;
    if (auto* pages = qobject_cast<QTabWidget*>(GridForm->tabBASE->parentWidget() ? GridForm->tabBASE->parentWidget()->parentWidget()
                                                                                : nullptr);
        pages && pages != GridForm->pgcPageControl) {
        pages->removeTab(pages->indexOf(GridForm->tabBASE));
        GridForm->pgcPageControl->addTab(GridForm->tabBASE, QStringLiteral("tabBASE"));
    }
}

void TddBASEDevExQuantumGridTab::InitializeSystemClerk(int clerkLogicalID, bool option)
{
    SystemClerk.Clear();
    SystemClerk.SetNew();
    SystemClerk.LogicalID = clerkLogicalID;
    if (clerkLogicalID != 0) {
        SystemClerk.LoadByLogicalID() = true;
        SystemClerk.Load();
        SystemClerk.LoadByLogicalID() = false;
    }
    SystemClerkOption = option;
    ChangeSystemClerk();
}

void TddBASEDevExQuantumGridTab::InitializeTabVisible(bool visible)
{
    if (!GridForm)
        return;
    GridForm->tabBASE->setProperty("Tag", visible ? 0 : 99);
    if (auto* pages = qobject_cast<QTabWidget*>(GridForm->tabBASE->parentWidget() ? GridForm->tabBASE->parentWidget()->parentWidget()
                                                                                : nullptr))
        pages->setTabVisible(pages->indexOf(GridForm->tabBASE), visible);
}

void TddBASEDevExQuantumGridTab::InitializeCaption(const QString& text)
{
    if (!GridForm)
        return;
    if (auto* pages = qobject_cast<QTabWidget*>(GridForm->tabBASE->parentWidget() ? GridForm->tabBASE->parentWidget()->parentWidget()
                                                                                : nullptr))
        pages->setTabText(pages->indexOf(GridForm->tabBASE), text);
}

void TddBASEDevExQuantumGridTab::InitializeFormState(const QString& registryRoot)
{
    RegistryRoot = registryRoot;
    try {
        DefineAdditionalStateComponents();
    } catch (...) {
        throw std::runtime_error("TddBASEDevExQuantumGridTab ( " + std::string(typeid(*this).name()) + " ) : ComponentStates not defined");
    }
    if (GridForm)
        GridForm->jvFormStorage.SetRoot(registryRoot);
}

void TddBASEDevExQuantumGridTab::ActivateFormState()
{
    if (!GridDirector)
        return;
    if (!RegistryRoot.isEmpty())
        GridDirector->LoadFromRegistry(RegistryRoot + QStringLiteral("GridControl\\"));
    GridDirector->AssignDataSource([this](int r, int c) { return PopulateGridRow(r, c); }, [this] { return GetRecordCount(); });
    GridDirector->AssignDataUpdate([this](int r, int c, const QVariant& v) { UpdateGridData(r, c, v); });
    if (GridForm && !RegistryRoot.isEmpty()) {
        Registry reg(RegistryHive::User);
        if (reg.OpenKeyReadOnly(RegistryRoot + QStringLiteral("Form")))
            ExecuteFilterVisible(reg.ReadInteger(QStringLiteral("cxSplitter.Tag"), 0) != 0);
    }
    RestoreAdditionalStateComponents();
}

void TddBASEDevExQuantumGridTab::FinalizeFormState()
{
    if (!GridForm || RegistryRoot.isEmpty())
        return;
    Registry reg(RegistryHive::User);
    if (reg.OpenKey(RegistryRoot + QStringLiteral("Form"), true))
        reg.WriteInteger(QStringLiteral("cxSplitter.Tag"), GridForm->pnlTabLeft->isVisible() ? 1 : 0);
    if (GridDirector)
        GridDirector->SaveToRegistry(RegistryRoot + QStringLiteral("GridControl\\"));
}

void TddBASEDevExQuantumGridTab::Finalize()
{
    FinalizeFormState();
    FinalizePC();
    GridDirector.reset();
    TReviewTabDirector::Finalize();
}

void TddBASEDevExQuantumGridTab::LogAccess(const QString& logType, const QString& resourceDetails, bool success)
{
    if (SystemClerk.ID == 0)
        return;
    TClerkSecurityHandler handler;
    handler.InitializeClerk(SystemClerk);
    handler.LogAccess(logType, resourceDetails, success);
}

void TddBASEDevExQuantumGridTab::ExecuteFilterVisible(bool visible)
{
    if (GridForm)
        GridForm->pnlTabLeft->setVisible(visible);
}

void TddBASEDevExQuantumGridTab::ExecuteFooterVisible(bool visible)
{
    if (GridForm)
        GridForm->pnlTabMainFooter->setVisible(visible);
}

void TddBASEDevExQuantumGridTab::DisableReload()
{
    SetPopupVisible(CONST_RELOAD_STR(), false);
}

void TddBASEDevExQuantumGridTab::DisableReset()
{
    SetPopupVisible(CONST_RESET_STR(), false);
}

void TddBASEDevExQuantumGridTab::SetPopupVisible(const QString& caption, bool visible)
{
    if (!GridForm)
        return;
    for (QAction* a : GridForm->jvPopup->actions())
        if (a->text() == caption)
            a->setVisible(visible);
}

void TddBASEDevExQuantumGridTab::ExecuteReloadData()
{
    TReviewTabDirector::ExecuteReloadData();
    DoResetTimeoutTimer();
}

void TddBASEDevExQuantumGridTab::ExecuteReloadDataFromExternal()
{
    DoResetTimeoutTimer();
    ExecuteReloadDataFromExternal_Called();
    ExecuteReloadData();
}

void TddBASEDevExQuantumGridTab::OnChangeFilter()
{
    DoResetTimeoutTimer();
    ReloadOnGridEnter = true;
    OnGridEnter();
}

void TddBASEDevExQuantumGridTab::OnGridEnter()
{
    if (!ReloadOnGridEnter)
        return;
    ReloadOnGridEnter = false;
    ExecuteReloadData();
}

bool TddBASEDevExQuantumGridTab::ExecuteDeleteMulti(bool refreshOnly)
{
    DoResetTimeoutTimer();
    TddDeleteObjectDevExQuantum dialog(nullptr);
    for (int row : GridDirector->SelectedRows()) {
        int id = 0;
        QString description;
        if (CanDeleteObject(row) && ObjectByIndex(row, id, description))
            dialog.AddObject(id, row, description);
    }
    if (dialog.DeleteObjects.empty())
        return false;
    dialog.InitializeObjectList();
    if (dialog.Direct() != 1)
        return false;
    GridDirector->BeginUpdate();
    for (const TDeleteObject& d : dialog.DeleteObjects) {
        if (!d.Selected)
            continue;
        int id = 0;
        QString description;
        if (TBASEObject* object = ObjectByIndex(d.RecordIndex, id, description)) {
            object->SetRemoved();
            OnDeleteObject(d.RecordIndex);
        }
    }
    GridDirector->EndUpdate();
    if (refreshOnly)
        ExecuteRefreshData();
    else {
        ExecuteSaveData();
        ExecuteReloadData();
    }
    return true;
}

void TddBASEDevExQuantumGridTab::CreateSelectedObjectList(std::vector<TBASEObject*>* list)
{
    if (!list)
        return;
    for (int row : GridDirector->SelectedRows()) {
        int id = 0;
        QString description;
        TBASEObject* object = ObjectByIndex(row, id, description);
        if (object && std::find(list->begin(), list->end(), object) == list->end())
            list->push_back(object);
    }
}

bool TddBASEDevExQuantumGridTab::OnClickExport(const QString& caption)
{
    DoResetTimeoutTimer();
    TExportType type;
    QString filter;
    if (caption == QLatin1String("Excel")) {
        type = etExcel;
        filter = QStringLiteral("Excel (*.xlsx)");
    } else if (caption == QLatin1String("HTML")) {
        type = etHTML;
        filter = QStringLiteral("HTM (*.htm);;HTML (*.html)");
    } else if (caption == QLatin1String("Text")) {
        type = etText;
        filter = QStringLiteral("Text (*.txt)");
    } else if (caption == QLatin1String("XML")) {
        type = etXML;
        filter = QStringLiteral("XML (*.xml)");
    } else
        return false;
    QString file = GridForm && GridForm->AskExportFile ? GridForm->AskExportFile(filter)
                                                       : QFileDialog::getSaveFileName(GridForm, QString(), QString(), filter);
    if (file.isEmpty())
        return false;
    if (type == etExcel && !file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
            file.chop(4);
        file += QStringLiteral(".xlsx");
    }
    QString error;
    if (!GridDirector->ExportGrid(file, type, &error)) {
        VemraMessages().ShowModal(QStringLiteral("Could not export to ") + file + QStringLiteral(": ") + error, vmkError);
        return false;
    }
    return true;
}

void TddBASEDevExQuantumGridTab::OnPopupItemReload()
{
    DoResetTimeoutTimer();
    ExecuteReloadData();
}

void TddBASEDevExQuantumGridTab::OnPopupItemReset()
{
    GridDirector->ClearFields();
    SetupReportView();
}

} // namespace bv
