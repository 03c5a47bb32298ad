#include "dialogs/location_copy_wizard.h"

#include "dialogs/dialog_pattern.h"
#include "framework/bo_object_gui.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/venue/department.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace bv {

namespace {

QWidget* Page(const QString& title, const QString& subtitle)
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b><br>") + subtitle, page);
    box->addWidget(heading);
    return page;
}

} // namespace

TfrmLocationDetailsCopyWizard::TfrmLocationDetailsCopyWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocationDetailsCopyWizard"));
    setWindowTitle(QStringLiteral("Location Data Copy Wizard"));
    auto* box = new QVBoxLayout(this);
    JvWizard1 = new QStackedWidget(this);
    box->addWidget(JvWizard1, 1);

    pgeDetailsSetup = Page(QStringLiteral("Copy Options"), QStringLiteral("Please define the details you want to copy or select a location to copy from."));
    auto* setup = static_cast<QVBoxLayout*>(pgeDetailsSetup->layout());
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(new QLabel(QStringLiteral("Location"), pgeDetailsSetup));
    cmbLocation = new QComboBox(pgeDetailsSetup);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    locationRow->addWidget(cmbLocation, 1);
    setup->addLayout(locationRow);
    const auto text = [this](QCheckBox*& check, QPlainTextEdit*& memo, const char* name, const QString& caption, QVBoxLayout* to) {
        check = new QCheckBox(caption, pgeDetailsSetup);
        check->setObjectName(QLatin1String(name));
        memo = new QPlainTextEdit(pgeDetailsSetup);
        memo->setMaximumHeight(60);
        to->addWidget(check);
        to->addWidget(memo);
    };
    text(chkIdle, mmoIdle, "chkIdle", QStringLiteral("Idle Message"), setup);
    text(chkHeader, mmoHeader, "chkHeader", QStringLiteral("Receipt Header"), setup);
    text(chkTrailer, mmoTrailer, "chkTrailer", QStringLiteral("Receipt/Journal Trailer"), setup);
    chkDefaultPriceLevel = new QCheckBox(QStringLiteral("Default Price Level (only copied if in destination)"), pgeDetailsSetup);
    chkDefaultPriceLevel->setObjectName(QStringLiteral("chkDefaultPriceLevel"));
    cmbPriceLevel = new QComboBox(pgeDetailsSetup);
    cmbPriceLevel->setObjectName(QStringLiteral("cmbPriceLevel"));
    setup->addWidget(chkDefaultPriceLevel);
    setup->addWidget(cmbPriceLevel);
    JvWizard1->addWidget(pgeDetailsSetup);

    pgeLocationsCopy = Page(QStringLiteral("Locations To Copy"), QStringLiteral("Please select the locations to copy details over."));
    auto* copy = static_cast<QVBoxLayout*>(pgeLocationsCopy->layout());
    cxReview = new TcxGrid(pgeLocationsCopy);
    copy->addWidget(cxReview, 1);
    auto* selectRow = new QHBoxLayout;
    btnSelectAll = new QPushButton(QStringLiteral("Select All"), pgeLocationsCopy);
    btnSelectNone = new QPushButton(QStringLiteral("Select None"), pgeLocationsCopy);
    selectRow->addWidget(btnSelectAll);
    selectRow->addWidget(btnSelectNone);
    selectRow->addStretch();
    copy->addLayout(selectRow);
    JvWizard1->addWidget(pgeLocationsCopy);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnBack = button(QStringLiteral("< &Back"), "btnBack");
    btnNext = button(QStringLiteral("&Next >"), "btnNext");
    btnFinish = button(QStringLiteral("&Finish"), "btnFinish");
    btnCancel = button(QStringLiteral("Cancel"), "btnCancel");
    box->addLayout(buttons);
    resize(560, 520);
}

TddLocationDetailsCopyWizard::TddLocationDetailsCopyWizard(void* owner, bool stayOnTop) : TddBASEForm(owner, stayOnTop)
{
    CreateForm(Frm);
    InitializeFormState(Frm, DialogKey(QStringLiteral("Morlaith"), QStringLiteral("LocationDetailsCopyWiz")));
    const auto showPage = [this](int page) {
        Frm->JvWizard1->setCurrentIndex(page);
        Frm->btnBack->setEnabled(page == 1);
        Frm->btnNext->setEnabled(page == 0);
        Frm->btnFinish->setEnabled(page == 1);
    };
    showPage(0);
    QObject::connect(Frm->btnNext, &QPushButton::clicked, Frm, [this, showPage] {
        if (OnNextDetails())
            showPage(1);
    });
    QObject::connect(Frm->btnBack, &QPushButton::clicked, Frm, [showPage] { showPage(0); });
    QObject::connect(Frm->btnFinish, &QPushButton::clicked, Frm, [this] {
        if (FormFinishClick())
            Frm->accept();
    });
    QObject::connect(Frm->btnCancel, &QPushButton::clicked, Frm, &QDialog::reject);
    QObject::connect(Frm->btnSelectAll, &QPushButton::clicked, Frm, [this] { SelectAll(true); });
    QObject::connect(Frm->btnSelectNone, &QPushButton::clicked, Frm, [this] { SelectAll(false); });
    QObject::connect(Frm->cmbLocation, &QComboBox::currentIndexChanged, Frm, [this] { OnChangeLocation(); });

    priceLevels_.Load();
    priceLevels_.GUI()->LoadComboBoxWildcard(Frm->cmbPriceLevel, WILDCARDSTRINGNULL());

    grid_ = std::make_unique<TDevExQuantumGridDirector>(Frm->cxReview, true);
    grid_->AddFieldBoolean(QStringLiteral("fldSelected"), QStringLiteral("Selected"), 80);
    grid_->SetFieldEditable(QStringLiteral("fldSelected"), true, true);
    grid_->AddField(QStringLiteral("fldLocation"), QStringLiteral("Location"), 120);
    grid_->AddField(QStringLiteral("fldCode"), QStringLiteral("Code"), 80);
    grid_->AddField(QStringLiteral("fldDepartment"), CONST_DEPARTMENT_STR(), 120);
    grid_->AddFieldBoolean(QStringLiteral("fldWarehouse"), QStringLiteral("Is Warehouse"), 80);
    grid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(Rows.size()))
                return {};
            const Row& r = Rows[std::size_t(row)];
            const QString name = grid_->FieldNameByIndex(column);
            if (name == QLatin1String("fldSelected"))
                return r.Selected;
            if (name == QLatin1String("fldLocation"))
                return r.Location->DisplayString();
            if (name == QLatin1String("fldCode"))
                return r.Location->Description;
            if (name == QLatin1String("fldWarehouse"))
                return r.Location->Warehouse;
            if (name == QLatin1String("fldDepartment") && r.Location->DepartmentID != 0) {
                TDepartment d;
                d.ID = r.Location->DepartmentID;
                d.Load();
                return d.DisplayString();
            }
            return {};
        },
        [this] { return int(Rows.size()); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        if (row >= 0 && row < int(Rows.size()) && grid_->FieldNameByIndex(column) == QLatin1String("fldSelected"))
            Rows[std::size_t(row)].Selected = value.toBool();
    });
}

TddLocationDetailsCopyWizard::~TddLocationDetailsCopyWizard()
{
    grid_.reset();
    DestroyForm(Frm);
}

void TddLocationDetailsCopyWizard::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        clerk_.Assign(clerk);
    locations_.Flt()->Clear();
    locations_.Flt()->TransitFilter = bfFilterNo;
    if (const int organisation = ClerkOrganizationID(clerk_))
        locations_.Flt()->OrganizationID = organisation;
    locations_.Reload();
    Rows.clear();
    for (int i = 0; i < locations_.GetCount(); ++i)
        Rows.push_back({locations_.GetItem(i), false});
    grid_->RefreshGrid();
    sources_.Flt()->Clear();
    sources_.Flt()->TransitFilter = bfFilterNo;
    sources_.Flt()->OrganizationID = locations_.Flt()->OrganizationID;
    sources_.Reload();
    QSignalBlocker quiet(Frm->cmbLocation);
    sources_.GUI()->LoadComboBoxWildcard(Frm->cmbLocation, QStringLiteral("<Select to auto populate>"));
}

void TddLocationDetailsCopyWizard::OnChangeLocation()
{
    TLocation source;
    source.ID = ComboID(Frm->cmbLocation);
    if (source.ID == 0)
        return;
    source.Load();
    if (!source.DB()->IsLoaded())
        return;
    Frm->mmoIdle->setPlainText(source.IdleText);
    Frm->mmoHeader->setPlainText(source.HeaderText);
    Frm->mmoTrailer->setPlainText(source.TrailerText);
    const int index = Frm->cmbPriceLevel->findData(source.DefaultPriceLevelID);
    Frm->cmbPriceLevel->setCurrentIndex(index >= 0 ? index : 0);
}

bool TddLocationDetailsCopyWizard::OnNextDetails()
{
    if (Frm->chkDefaultPriceLevel->isChecked() && ComboID(Frm->cmbPriceLevel) == 0) {
        VemraMessages().ShowModal(QStringLiteral("Please select a price level to copy."));
        return false;
    }
    return true;
}

void TddLocationDetailsCopyWizard::SelectAll(bool selected)
{
    for (Row& r : Rows)
        r.Selected = selected;
    grid_->RefreshGrid();
}

bool TddLocationDetailsCopyWizard::FormFinishClick()
{
    const int priceLevel = ComboID(Frm->cmbPriceLevel);
    std::vector<TLocation*> changed;
    for (const Row& r : Rows) {
        if (!r.Selected)
            continue;
        TLocation* l = r.Location;
        if (Frm->chkIdle->isChecked())
            l->IdleText = Frm->mmoIdle->toPlainText();
        if (Frm->chkHeader->isChecked())
            l->HeaderText = Frm->mmoHeader->toPlainText();
        if (Frm->chkTrailer->isChecked())
            l->TrailerText = Frm->mmoTrailer->toPlainText();
        if (Frm->chkDefaultPriceLevel->isChecked()) {
            l->ActivateSubjects(true, false);
            if (l->PriceLevels->ObjectByLinkedID(priceLevel))
                l->DefaultPriceLevelID = priceLevel;
        }
        l->SetChanged();
        changed.push_back(l);
    }
    if (changed.empty())
        return true;
    const bool stored = InOneTransaction([&] {
        for (TLocation* l : changed)
            if (!l->Save())
                return false;
        return true;
    });
    if (!stored) {
        locations_.Reload();
        InitializeSystemClerk(nullptr);
        VemraMessages().ShowModal(QStringLiteral("The location data was not copied."), vmkError);
    }
    return stored;
}

} // namespace bv
