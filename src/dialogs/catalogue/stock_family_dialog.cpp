#include "dialogs/catalogue/stock_family_dialog.h"

#include "dialogs/catalogue/catalogue_forms.h"
#include "framework/application_manager.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace bv {

using namespace catalogue;

namespace {

QStringList Keys(const QString& text)
{
    QStringList keys;
    for (const QString& k : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            keys << k.trimmed();
    return keys;
}

QListWidget* CheckPage(QTabWidget* pages, QWidget*& page, const char* pageName, const char* listName, const QString& caption,
                       const QString& note)
{
    page = Named(new QWidget, pageName);
    auto* box = new QVBoxLayout(page);
    if (!note.isEmpty())
        box->addWidget(new QLabel(note, page));
    auto* list = Named(new QListWidget(page), listName);
    box->addWidget(list, 1);
    pages->addTab(page, caption);
    return list;
}

void Fill(QListWidget* list, TBASEObjectManager& objects, const QStringList& keys)
{
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < objects.GetCount(); ++i) {
        const TBASEObject* o = objects.GetItem(i);
        auto* item = new QListWidgetItem(o->DisplayString(), list);
        item->setData(Qt::UserRole, o->ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(keys.contains(QString::number(o->ID)) ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

TfrmStockFamilyMod::TfrmStockFamilyMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmStockFamilyMod"));
    setWindowTitle(QStringLiteral("Add/Modify Stock Family"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    auto* header = new QFormLayout;
    lblDescription = Label(pnlDialogMain, "lblDescription", QStringLiteral("Description"));
    lblComments = Label(pnlDialogMain, "lblComments", QStringLiteral("Comments"));
    lblOrganization = Label(pnlDialogMain, "lblOrganization", QStringLiteral("Organization"));
    edtDescription = Edit(pnlDialogMain, "edtDescription");
    memComments = Named(new QPlainTextEdit(pnlDialogMain), "memComments");
    memComments->setMaximumHeight(60);
    cmbOrganization = Combo(pnlDialogMain, "cmbOrganization");
    header->addRow(lblDescription, edtDescription);
    header->addRow(lblComments, memComments);
    header->addRow(lblOrganization, cmbOrganization);
    main->addLayout(header);
    tabSelection = Named(new QTabWidget(pnlDialogMain), "tabSelection");
    lstGroups = CheckPage(tabSelection, tabGroups, "tabGroups", "lstGroups", QStringLiteral("Groups"), {});
    lstCategories = CheckPage(tabSelection, tabCategories, "tabCategories", "lstCategories", QStringLiteral("Categories"),
                              QStringLiteral("* Disabled items have automatically been selected through your group selections"));
    tabStock = Named(new QWidget, "tabStock");
    auto* stock = new QVBoxLayout(tabStock);
    stock->addWidget(new QLabel(QStringLiteral("* Disabled items have automatically been selected through your group/category selections"), tabStock));
    cxReview = Named(new TcxGrid(tabStock), "cxReview");
    stock->addWidget(cxReview, 1);
    tabSelection->addTab(tabStock, QStringLiteral("Stock"));
    lstRetail = CheckPage(tabSelection, tabRetail, "tabRetail", "lstRetail", QStringLiteral("Retail"), {});
    main->addWidget(tabSelection, 1);
    resize(560, 560);
}

TddStockFamilyMod::TddStockFamilyMod(void* owner) : TddObjectMod(owner, DialogKey(QStringLiteral("Welcarn"), QStringLiteral("StockFamilyMod")))
{
    QObject::connect(Frm->cmbOrganization, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeOrganization(); });
    QObject::connect(Frm->tabSelection, &QTabWidget::currentChanged, Frm, [this] { LoadActiveTab(); });
    QObject::connect(Frm->lstGroups, &QListWidget::itemChanged, Frm, [this](QListWidgetItem* i) { OnCheck(Frm->lstGroups, groupKeys_, i); });
    QObject::connect(Frm->lstCategories, &QListWidget::itemChanged, Frm,
                     [this](QListWidgetItem* i) { OnCheck(Frm->lstCategories, categoryKeys_, i); });
    QObject::connect(Frm->lstRetail, &QListWidget::itemChanged, Frm, [this](QListWidgetItem* i) { OnCheck(Frm->lstRetail, retailKeys_, i); });
    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->SetOptionFooter(false);
    grid_->AddFieldBoolean(QStringLiteral("fldStockSel"), QStringLiteral("Selected"), 65);
    grid_->SetFieldEditable(QStringLiteral("fldStockSel"), true, true);
    grid_->AddField(QStringLiteral("fldStockDesc"), QStringLiteral("Description"), 100);
    grid_->AddFieldInteger(QStringLiteral("fldStockPLU"), QStringLiteral("PLU"), 60);
    grid_->AddField(QStringLiteral("fldStockCode"), QStringLiteral("Code"), 80);
    grid_->AddField(QStringLiteral("fldStockCategory"), QStringLiteral("Category"), 80);
    grid_->AddField(QStringLiteral("fldStockGroup"), QStringLiteral("Group"), 80);
    grid_->AssignDataSource([this](int row, int column) { return PopulateGridRow(row, column); }, [this] { return GetRecordCount(); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) { UpdateGridData(row, column, value); });
    grid_->AssignOverrideStyle([this](int row, int, const TcxStyle* style) -> const TcxStyle* {
        static const TcxStyle disabled{QStringLiteral("styleDisabledDark"), QColor(Qt::darkGray), false};
        if (row >= 0 && row < stubs_.GetCount() && CategoryChecked(stubs_.GetItem(row)->CategoryID))
            return &disabled;
        return style;
    });
}

TddStockFamilyMod::~TddStockFamilyMod() { grid_.reset(); }

void TddStockFamilyMod::InitializeOrganization(const TOrganization* organisation)
{
    if (!organisation || organisation->ID == 0)
        return;
    Working.OrganizationID = organisation->ID;
    Frm->cmbOrganization->setEnabled(false);
    Frm->lblOrganization->setEnabled(false);
}

void TddStockFamilyMod::PopulateOrganizationCombo()
{
    Loading = true;
    organisations_.Reload();
    organisations_.GUI()->LoadComboBox(Frm->cmbOrganization);
    const int index = Frm->cmbOrganization->findData(Working.OrganizationID);
    Frm->cmbOrganization->setCurrentIndex(index >= 0 ? index : (Frm->cmbOrganization->count() > 0 ? 0 : -1));
    Loading = false;
}

void TddStockFamilyMod::BeforeDirect()
{
    TddObjectMod::BeforeDirect();
    PopulateOrganizationCombo();
    if (!ShowOrganizations()) {
        Frm->lblOrganization->hide();
        Frm->cmbOrganization->hide();
    }
    if (AppMgr && !AppMgr->ShowRetail())
        Frm->tabSelection->setTabVisible(Frm->tabSelection->indexOf(Frm->tabRetail), false);
}

void TddStockFamilyMod::CopyObjectToGUI()
{
    Loading = true;
    if (IsModeAdd())
        Working.GenerateLogicalID();
    Frm->edtDescription->setText(Working.Description);
    Frm->memComments->setPlainText(Working.Comments);
    // A family read from the database carries its links in their tables.
    const bool stored = Working.ID != 0 && !Working.LinksChanged;
    groupKeys_ = Keys(stored ? Working.GetStockFamilyGroupIDs() : Working.GroupIDs);
    categoryKeys_ = Keys(stored ? Working.GetStockFamilyCategoryIDs() : Working.CategoryIDs);
    retailKeys_ = Keys(stored ? Working.GetStockFamilyRetailIDs() : Working.RetailIDs);
    stockKeys_ = Keys(stored ? Working.GetStockFamilyStockIDs() : Working.StockIDs);
    const int index = Frm->cmbOrganization->findData(Working.OrganizationID);
    if (index >= 0)
        Frm->cmbOrganization->setCurrentIndex(index);
    Working.ActivateSubjects(true, false);
    Loading = false;
    OnChangeOrganization();
}

void TddStockFamilyMod::OnChangeOrganization()
{
    if (Loading)
        return;
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    LoadGroups();
    LoadActiveTab();
}

void TddStockFamilyMod::LoadActiveTab()
{
    QWidget* page = Frm->tabSelection->currentWidget();
    if (page == Frm->tabStock) {
        LoadCategories();
        LoadStock(true);
    } else if (page == Frm->tabCategories)
        LoadCategories();
    else if (page == Frm->tabRetail)
        LoadRetail();
    else
        LoadGroups();
}

void TddStockFamilyMod::LoadGroups()
{
    groups_.Flt()->Clear();
    groups_.Flt()->OrganizationID = Working.OrganizationID;
    groups_.Reload();
    Fill(Frm->lstGroups, groups_, groupKeys_);
}

void TddStockFamilyMod::LoadRetail()
{
    retail_.Flt()->Clear();
    retail_.Flt()->OrganizationID = Working.OrganizationID;
    retail_.Reload();
    Fill(Frm->lstRetail, retail_, retailKeys_);
}

void TddStockFamilyMod::LoadCategories()
{
    if (Frm->lstGroups->count() == 0)
        LoadGroups();
    categories_.Flt()->Clear();
    categories_.Flt()->OrganizationID = Working.OrganizationID;
    categories_.Reload();
    Fill(Frm->lstCategories, categories_, categoryKeys_);
    const std::vector<int> groups = CheckedIDs(Frm->lstGroups);
    const QSignalBlocker block(Frm->lstCategories);
    for (int i = 0; i < Frm->lstCategories->count(); ++i) {
        QListWidgetItem* item = Frm->lstCategories->item(i);
        const bool implied = std::find(groups.begin(), groups.end(), categories_.GetItem(i)->Group->ID) != groups.end();
        item->setFlags(implied ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled);
        if (implied)
            item->setCheckState(Qt::Checked);
    }
}

void TddStockFamilyMod::LoadStock(bool refresh)
{
    if (!stubs_.IsLoaded() && Working.OrganizationID != 0) {
        stubs_.Flt()->Clear();
        stubs_.Flt()->OrganizationID = Working.OrganizationID;
        stubs_.Reload();
        names_.Reload();
    }
    if (refresh)
        grid_->RefreshGrid();
}

bool TddStockFamilyMod::CategoryChecked(int categoryID) const
{
    for (int i = 0; i < Frm->lstCategories->count(); ++i) {
        const QListWidgetItem* item = Frm->lstCategories->item(i);
        if (item->data(Qt::UserRole).toInt() == categoryID)
            return item->checkState() == Qt::Checked;
    }
    return false;
}

QVariant TddStockFamilyMod::PopulateGridRow(int row, int column) const
{
    if (row < 0 || row >= stubs_.GetCount())
        return {};
    const TStockStub* stub = stubs_.GetItem(row);
    const QString name = grid_->FieldNameByIndex(column);
    if (name == QLatin1String("fldStockSel"))
        return CategoryChecked(stub->CategoryID) || stockKeys_.contains(QString::number(stub->ID));
    if (name == QLatin1String("fldStockDesc"))
        return stub->DisplayString();
    if (name == QLatin1String("fldStockPLU"))
        return stub->PLU;
    if (name == QLatin1String("fldStockCode"))
        return stub->Code;
    if (name == QLatin1String("fldStockCategory"))
        return names_.Category(stub->CategoryID);
    if (name == QLatin1String("fldStockGroup"))
        return names_.Group(stub->CategoryID);
    return {};
}

void TddStockFamilyMod::UpdateGridData(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= stubs_.GetCount() || grid_->FieldNameByIndex(column) != QLatin1String("fldStockSel"))
        return;
    const TStockStub* stub = stubs_.GetItem(row);
    // An item its category brings in is not chosen singly.
    if (CategoryChecked(stub->CategoryID))
        return;
    const QString key = QString::number(stub->ID);
    stockKeys_.removeAll(key);
    if (value.toBool())
        stockKeys_ << key;
}

void TddStockFamilyMod::OnCheck(QListWidget* list, QStringList& keys, QListWidgetItem* item)
{
    if (Loading || !item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const QString key = item->data(Qt::UserRole).toString();
    keys.removeAll(key);
    if (item->checkState() == Qt::Checked)
        keys << key;
    if (list == Frm->lstGroups && Frm->lstCategories->count() > 0)
        LoadCategories();
}

void TddStockFamilyMod::CopyGUIToObject()
{
    Working.Description = Frm->edtDescription->text();
    Working.Comments = Frm->memComments->toPlainText();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    Working.LinksChanged = true;
    Working.GroupIDs = groupKeys_.join(QLatin1Char(','));
    LoadCategories();
    Working.CategoryIDs = categoryKeys_.join(QLatin1Char(','));
    Working.RetailIDs = retailKeys_.join(QLatin1Char(','));
    // Single items their category (chosen or implied) brings in are dropped.
    LoadStock(false);
    QStringList kept;
    for (const QString& key : std::as_const(stockKeys_)) {
        const TStockStub* stub = stubs_.Find([&](const TStockStub& s) { return s.ID == key.toInt(); });
        if (!stub || !CategoryChecked(stub->CategoryID))
            kept << key;
    }
    stockKeys_ = kept;
    Working.StockIDs = stockKeys_.join(QLatin1Char(','));
}

void TddStockFamilyMod::ValidateGUI()
{
    Working.Description = Frm->edtDescription->text();
    Working.Comments = Frm->memComments->toPlainText();
    Working.OrganizationID = ComboID(Frm->cmbOrganization);
    if (Working.Description.isEmpty())
        ErrorList << QStringLiteral("Must enter a Description.");
    else if (StockFamilyNameExists(IsModeAdd() ? 0 : Working.ID, Working.Description, Working.OrganizationID))
        ErrorList << QStringLiteral("Description already exists.");
}

bool ExecuteModifyStockFamily(TStockFamily* family, void* owner, const TOrganization* organisation)
{
    if (!family)
        return false;
    if (!family->IsChanged())
        family->Load();
    TddStockFamilyMod director(owner);
    director.InitializeModify(family);
    director.InitializeOrganization(organisation);
    return director.DirectBoolean();
}

bool ExecuteAddStockFamily(TmgrStockFamily* list, void* owner, const TOrganization* organisation)
{
    TddStockFamilyMod director(owner);
    director.InitializeAdd(list);
    director.InitializeOrganization(organisation);
    return director.DirectBoolean();
}

} // namespace bv
