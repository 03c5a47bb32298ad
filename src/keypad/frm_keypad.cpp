#include "keypad/frm_keypad.h"

#include "downloads/keypad_graphics.h"

#include "core/master_tables.h"
#include "core/message_box.h"
#include "keypad/form_helpers.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "keypad/key_painter.h"
#include "keypad/key_types.h"
#include "keypad/menu_design.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "keypad/list_items.h"
#include "ui/attached_data.h"
#include "ui/frm_color_font.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

const QString kOptionsKey = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Keypad\\");
const QString kNone = QStringLiteral(" <None>");

using keypad_form::Tr;

bool IsNormalMedia(int id)
{
    return id != 9995 && id != 9996 && ((id >= 1 && id <= 98) || (id >= 101 && id <= 49999) || (id >= 65520 && id <= 65529));
}

bool IsStockMedia(int id)
{
    return id >= 65025 && id <= 65279;
}

bool SameLayout(int newKind, int kind)
{
    switch (newKind) {
    case 1: return kind == 1 || kind == 4;
    case 5: return kind == 5 || kind == 6;
    case 21: return kind == 21 || kind == 24;
    default: return kind == newKind;
    }
}

} // namespace

// ---- The picture control ----

void TKeypadImage::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), int(event->position().x()), int(event->position().y()));
}

void TKeypadImage::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(int(event->position().x()), int(event->position().y()), event->buttons() != Qt::NoButton);
}

void TKeypadImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), int(event->position().x()), int(event->position().y()));
}

// ---- Opening ----

TfrmKeypad::TfrmKeypad(QWidget* parent) : TfrmDialog(parent), current_(std::make_unique<KeypadStruct>())
{
    setObjectName(QStringLiteral("frmKeypad"));
    setWindowTitle(QStringLiteral("Keypad Setup"));
    Tag = 59;
    metrics_ = &ScreenCaptionMetrics();
    // Key pictures from the graphics table, their files only from the graphics folder.
    pictureSource_ = [this](quint16 graphic) {
        auto found = pictures_.find(graphic);
        if (found == pictures_.end()) {
            QImage picture;
            if (const char* r = Tables().Graphics ? GetListRecord(graphic, Tables().Graphics) : nullptr) {
                GraphicStruct record;
                std::memcpy(&record, r, sizeof record);
                if (const QString path = ConfinedGraphicPath(record, GraphicFiles().GraphicsFolder); !path.isEmpty())
                    picture.load(path);
            }
            found = pictures_.emplace(graphic, picture).first;
        }
        return found->second;
    };
    std::memset(static_cast<void*>(current_.get()), 0, sizeof(KeypadStruct));
    current_->Kind = 255;
    ++loading_;
    BuildForm();

    // Working copies: nothing reaches the live tables before OK.
    MasterTables& live = Tables();
    keypads_ = live.Keypads ? new ListStruct(*live.Keypads) : new ListStruct(500, sizeof(KeypadStruct), 0, true);
    terminals_ = live.Terminals ? new ListStruct(*live.Terminals) : new ListStruct(2000, sizeof(TillStruct), 0, false);
    ClearListFlags(terminals_);

    // Add entries only for the terminal types present.
    pmiPKeypadAdd->setEnabled(true);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, terminals_);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        if (till->Number == 0)
            break;
        switch (till->Type) {
        case 1: case 4: psmKPTill->setVisible(true); break;
        case 3: psmKPSanyo645->setVisible(true); break;
        case 5: case 6: psmKPSanyo445->setVisible(true); break;
        case 7: case 12: case 14: case 17: psmKPTouch->setVisible(true); break;
        case 10: psmKPLoyalty->setVisible(true); break;
        case 9: case 15: StrandelMenu1->setVisible(true); break;
        case 21: case 24: psmKPConcession->setVisible(true); break;
        default: break;
        }
    }
    FillKeypadLists();
    FillLists();
    FillEditorLists();
    ConnectEditors();
    --loading_;

    LoadKeypadOptions();
    ++loading_;
    int index = FindComboItem(cbxKeyPad, rememberedId_);
    cbxKeyPad->setCurrentIndex(index);
    tbcKeypad->setCurrentIndex(cbxKeyPad->currentIndex());
    --loading_;
    cbxKeyPadClick();
    Loaded();
}

TfrmKeypad::~TfrmKeypad()
{
    // The base frees the lists' item objects after this form's state is gone: no handler may run.
    for (QWidget* w : std::initializer_list<QWidget*>{clbCategory, clbGroupPrint, pnlMenuDesign->trvMenus})
        w->blockSignals(true);
    delete keypads_;
    delete terminals_;
}

void TfrmKeypad::FillKeypadLists()
{
    struct Entry {
        QString Name;
        int Id;
    };
    std::vector<Entry> entries;
    if (ListStruct* live = Tables().Keypads) {
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, live);) {
            auto* keypad = reinterpret_cast<KeypadStruct*>(r);
            keypad->Modified = 0;
            entries.push_back({ReadField(keypad->Name), keypad->ID});
        }
    }
    cbxKeyPad->clear();
    cbxKPChangeKeypad->clear();
    while (tbcKeypad->count() > 0)
        tbcKeypad->removeTab(0);
    AddComboItem(cbxKPChangeKeypad, kNone, 0, 0, 0);
    if (entries.empty()) {
        AddComboItem(cbxKeyPad, kNone, 0, 0, 0);
        tbcKeypad->addTab(kNone);
        cbxKeyPad->setEnabled(false);
        relayout_ = true;
        return;
    }
    for (const Entry& e : entries)
        AddComboItem(cbxKPChangeKeypad, e.Name, e.Id, 0, 0);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    for (const Entry& e : entries) {
        AddComboItem(cbxKeyPad, e.Name, e.Id, 0, 0);
        tbcKeypad->addTab(e.Name);
    }
}

void TfrmKeypad::FillLists()
{
    MasterTables& t = Tables();
    // Medias.
    for (QListWidget* list : {ltbFMediaNormal, ltbMediaNumNormal, ltbFMediaStock, ltbMediaNumStock})
        list->clear();
    if (t.Media) {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, t.Media);) {
            const auto* media = reinterpret_cast<const MediaStruct*>(r);
            const QString name = ReadField(media->Name);
            if (IsNormalMedia(media->ID)) {
                AddCxListBoxItem(ltbFMediaNormal, name, media->ID, 0, 0, 0);
                AddCxListBoxItem(ltbMediaNumNormal, name, media->ID, 0, 0, 0);
            } else if (IsStockMedia(media->ID)) {
                AddCxListBoxItem(ltbFMediaStock, name, media->ID, 0, 0, 0);
                AddCxListBoxItem(ltbMediaNumStock, name, media->ID, 0, 0, 0);
            }
        }
    }
    for (QListWidget* list : {ltbFMediaNormal, ltbMediaNumNormal, ltbFMediaStock, ltbMediaNumStock})
        if (list->count() == 0)
            AddCxListBoxItem(list, kNone, 0, 0, 0, 0);
    // Exchange rates.
    if (t.ExchangeRates)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, t.ExchangeRates);) {
            const auto* rate = reinterpret_cast<const ExchangeRateStruct*>(r);
            AddComboItem(cbxCurrExRate,
                         ReadField(rate->Name) + QStringLiteral(" {$") + QString::number(rate->Rate) + QLatin1Char('}'),
                         rate->ID, 0, 0);
        }
    if (cbxCurrExRate->count() == 0)
        AddComboItem(cbxCurrExRate, kNone, 0, 0, 0);
    // Products, and those that are modifier bases.
    if (t.Products)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, t.Products);) {
            const auto* plu = reinterpret_cast<const ProdStruct*>(r);
            const QString text = ReadField(plu->Name) + QStringLiteral(" {") + QString::number(plu->ID) + QLatin1Char('}');
            AddCxListBoxItem(ltbFProdPLU, text, plu->ID, 0, 0, 0);
            if (plu->ModifierBase != 0)
                AddCxListBoxItem(ltbBasePLU, text, plu->ID, 0, 0, 0);
        }
    // Modifiers: each category's texts (kept behind its record), numbered category x 256 + n.
    if (ListStruct* categories = t.Categories)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, categories);) {
            const auto* category = reinterpret_cast<const CategoryStruct*>(r);
            char texts[50][17];
            if (category->ID == 0 || !categories->GetRecord(category->ID, texts, sizeof(CategoryStruct), sizeof texts))
                continue;
            const int count = std::min<int>(category->ModifierCount, 50);
            for (int n = 0; n < count; ++n) {
                const QString name = ReadField(texts[n]);
                if (!name.isEmpty())
                    AddCxListBoxItem(ltbModifier, name + QStringLiteral(" (") + ReadField(category->Name) + QLatin1Char(')'),
                                     category->ID * 256 + n + 1, 0, 0, 0);
            }
        }
    for (QListWidget* list : {ltbFProdPLU, ltbBasePLU, ltbModifier})
        if (list->count() == 0)
            AddCxListBoxItem(list, kNone, 0, 0, 0, 0);
    // Price levels 1-50, "Open" and "Zero": a missing name is made and written through.
    if (ListStruct* names = t.PriceLevelNames) {
        for (int level : [] {
                 std::vector<int> l;
                 for (int n = 1; n <= 50; ++n)
                     l.push_back(n);
                 l.push_back(499);
                 l.push_back(500);
                 return l;
             }()) {
            PriceLevelNameStruct record{};
            if (!GetListRecord(quint32(level), names)) {
                record.ID = quint16(level);
                if (level == 499)
                    WriteField(record.Name, QStringLiteral("Open"));
                else if (level == 500)
                    WriteField(record.Name, QStringLiteral("Zero"));
                else
                    FormatPriceLevelName(record);
                names->PutRecord(quint32(level), &record, 0, 0, true);
            }
            names->GetRecord(quint32(level), &record);
            AddCxListBoxItem(ltbNewLevel, QString::number(level) + QLatin1Char('-') + ReadField(record.Name), level, 0, 0, 0);
        }
    }
    if (t.DiscountTypes)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, t.DiscountTypes);) {
            const auto* type = reinterpret_cast<const DiscountTypeStruct*>(r);
            AddCxListBoxItem(ltbNewLevel,
                             QString::number(type->ID) + QLatin1Char('-') + ReadField(type->Name) + QStringLiteral(" {DT}"),
                             type->ID + 500, 0, 0, 0);
        }
    if (ltbNewLevel->count() == 0)
        AddCxListBoxItem(ltbNewLevel, kNone, 0, 0, 0, 0);
    // Fixed lists.
    AddComboItem(cbxDrawer, Tr("Drawer1(Terminal)"), 0, 0, 0);
    AddComboItem(cbxDrawer, Tr("Drawer2(Terminal)"), 1, 0, 0);
    AddComboItem(cbxDrawer, Tr("Printer drawer"), 3, 0, 0);
    int modeId = 1;
    for (const char* mode : {"Permanent", "Full sale", "Item only", "Permanent (New Items Only)", "Full sale (New Items Only)"})
        AddComboItem(cbxPLMode, Tr(mode), modeId++, 0, 0);
    const std::pair<const char*, int> pmModes[] = {{"Show", 0}, {"Modify", 2}, {"Get notes", 3}, {"Disable price", 4}, {"Enable price", 5}};
    for (const auto& [text, id] : pmModes)
        AddCxListBoxItem(ltbPMMode, Tr(text), id, 0, 0, 0);
    AddCxListBoxItem(ltbRMode, kNone, 1, 0, 0, 0);
    AddCxListBoxItem(ltbRMode, Tr("Down"), 2, 0, 0, 0);
    AddCxListBoxItem(ltbRMode, Tr("Up/Down"), 3, 0, 0, 0);
    const std::pair<const char*, int> priorities[] = {
        {"(Sale pull back)", 16793}, {"(Print Receipt)", 19833}, {"(Refund Sale)", 16794},
        {"(Terminal auto configure)", 19829}, {"(Journal mode off)", 16773}, {"(Journal mode auto)", 16774},
        {"(Receipt mode off)", 16769}, {"(Receipt mode auto)", 16770}, {"(Clerk Assign)", 16792},
        {"(Disable Category)", 16767}, {"(Enable Category)", 16768}};
    for (const auto& [text, id] : priorities)
        AddCxListBoxItem(ltbPriority, Tr(text), id, 0, 0, 0);
    // Key groups: the settings record's seven names.
    AddComboItem(cbxKeyGroup, QStringLiteral("No Group"), 0, 0, 0);
    for (const auto& name : SystemSettings().KeyGroupNames)
        AddComboItem(cbxKeyGroup, ReadField(name), 0, 0, 0);
    pnlPropKeyGroupBot->setVisible(t.ClerkTypes && t.ClerkTypes->Count() > 0);
}

// ---- Choosing, adding, copying, renaming, deleting ----

void TfrmKeypad::cbxKeyPadClick()
{
    if (selected_ && selected_->Selected) {
        selected_->Selected = 0;
        RepaintCell(selected_);
    }
    selected_ = currentCell_ = nullptr;
    pnlKeypad->hide();
    pnlMenuDesign->hide();
    ++loading_;
    if (tbcKeypad->currentIndex() != cbxKeyPad->currentIndex())
        tbcKeypad->setCurrentIndex(cbxKeyPad->currentIndex());
    --loading_;
    StoreCurrentKeypad();
    ReloadCurrentKeypad(ItemId(cbxKeyPad, cbxKeyPad->currentIndex()));
    currentKey_ = -1;
    const int kind = current_->Kind;
    cbxKeypadMaster->setEnabled(kind != 9 && kind != 15 && current_->ID != 0);
    FillMasterKeypadList();
    if (kind == 9 || kind == 15) {
        pnlMenuDesign->show();
        ShowPage(kpNone);
        FillKeyTypeList(kind);
        chbSticky->hide();
        chbBlankLocked->hide();
        chbLargeMenus->show();
        chbLargeMenus->setChecked(current_->StickyQ != 0);
        chbMenuRecordVoids->setVisible(kind == 9);
        chbMenuRecordVoids->setChecked(current_->RecordVoids != 0);
        if (kind == 9)
            pnlMenuDesign->LoadMenuDesign(sortFlag_);
    } else {
        chbMenuRecordVoids->hide();
        pnlKeypad->show();
        if (kind != laidOutKind_ || relayout_) {
            LayoutKeypadImage();
            relayout_ = false;
        }
        chbSticky->show();
        chbSticky->setChecked(current_->StickyQ != 0);
        chbLargeMenus->hide();
        grid_.ShowLevel(1);
        ApplyMasterKeypad();
        FillKeyTypeList(kind);
        chbBlankLocked->setVisible(kind == 7);
        if (kind == 7) {
            chbBlankLocked->setChecked((current_->TouchOptions & 0xFF) != 0);
            int page = current_->TouchOptions >> 8;
            if (page < 0 || page > 7) {
                current_->TouchOptions &= 0xFF;
                page = 0;
            }
            const QList<QAction*> pages = Defaultmenu1->actions();
            for (int i = 0; i < pages.size(); ++i)
                pages[i]->setChecked(i == page);
        }
    }
    EnableKeyPanel(false);
    const bool none = ItemId(cbxKeyPad, 0) == 0 && cbxKeyPad->itemText(0) == kNone;
    if (none) {
        btnKeypadOptions->setFocus();
        imgKeypad->setEnabled(false);
    } else {
        cbxKeyPad->setEnabled(true);
        imgKeypad->setEnabled(true);
        cbxKeyPad->setFocus();
    }
}

void TfrmKeypad::cbxKeyPadChange(const QString& typed)
{
    if (Loading() || current_->ID == 0)
        return;
    QString text = typed;
    QLineEdit* edit = cbxKeyPad->lineEdit();
    const int caret = edit ? edit->cursorPosition() : 0;
    if (text.size() > int(sizeof current_->Name) - 1)
        text = text.left(int(sizeof current_->Name) - 1);
    ++loading_;
    if (const int i = FindComboObject(cbxKPChangeKeypad, current_->ID); i >= 0)
        cbxKPChangeKeypad->setItemText(i, text);
    const int index = cbxKeyPad->currentIndex();
    cbxKeyPad->setItemText(index, text);
    tbcKeypad->setTabText(index, text);
    if (edit) {
        edit->setText(text);
        edit->setCursorPosition(std::min(caret, int(text.size())));
        edit->deselect();
    }
    --loading_;
    WriteField(current_->Name, text);
}

void TfrmKeypad::StoreCurrentKeypad()
{
    if (current_->ID == 0 || current_->Kind == 255)
        return;
    if (current_->Kind == 9) {
        pnlMenuDesign->SaveMenuDesign();
    } else if (std::find(inherited_.begin(), inherited_.end(), 1) != inherited_.end()) {
        // Inherited keys are never stored with the keypad: its own keys go back in their place.
        // Key 245 too: an inherited key 245 would otherwise be saved into the dependent.
        if (selected_)
            selected_->Selected = 0;
        selected_ = nullptr;
        auto stored = std::make_unique<KeypadStruct>();
        const bool found = LoadKeypadRecord(current_->ID, *stored, keypads_);
        for (int k = 0; k < 300; ++k) {
            if (!inherited_[std::size_t(k)])
                continue;
            ClearKeypadKey(current_->Keys[k]);
            if (found)
                current_->Keys[k] = stored->Keys[k];
            inherited_[std::size_t(k)] = 0;
        }
        if (current_->Kind == 7 || current_->Kind == 12)
            current_->Keys[245].Size = 3;
    }
    FlagTillsUsingKeypad(*current_, keypads_, terminals_);
}

void TfrmKeypad::ReloadCurrentKeypad(int id)
{
    inherited_.fill(0);
    if (!LoadKeypadRecord(quint32(id), *current_, keypads_) || id == 0) {
        std::memset(static_cast<void*>(current_.get()), 0, sizeof(KeypadStruct));
        current_->Kind = 255;
        ClearKeypadKeys(*current_);
    }
}

// ---- Master keypads ----

void TfrmKeypad::FillMasterKeypadList()
{
    ++loading_;
    cbxKeypadMaster->clear();
    if (ListStruct* live = Tables().Keypads)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, live);) {
            const auto* keypad = reinterpret_cast<const KeypadStruct*>(r);
            if (keypad->ID != current_->ID && keypad->Kind == current_->Kind)
                AddComboItem(cbxKeypadMaster, ReadField(keypad->Name), keypad->ID, 0, 0);
        }
    AddComboItem(cbxKeypadMaster, kNone, 0, 0, 0);
    cbxKeypadMaster->setCurrentIndex(FindCxComboItem(cbxKeypadMaster, current_->MasterID));
    --loading_;
}

namespace {

// The fields a keypad takes over from its master's key.
void TakeMasterKey(KeypadKeyStruct& key, const KeypadKeyStruct& from)
{
    ClearKeypadKey(key);
    key.Type = from.Type;
    WriteField(key.Label, ReadField(from.Label).left(16));
    std::memcpy(key.Prompt, from.Prompt, 16);
    key.Amount = from.Amount;
    key.Graphic = from.Graphic;
    key.Data = from.Data;
    key.Data2 = from.Data2;
    key.PasswordFlag = from.PasswordFlag;
    std::memcpy(key.Password, from.Password, sizeof key.Password);
    key.FontSize = from.FontSize;
    key.Bold = from.Bold;
    key.NotPrinted = from.NotPrinted;
    key.Size = from.Size;
    key.Colour = from.Colour;
    key.Group = from.Group;
    key.Byte0 = 0;
}

} // namespace

void TfrmKeypad::CoverNeighbours(int k)
{
    KeyCell* cell = grid_.FindKeyCell(k);
    if (!cell)
        return;
    const quint8 size = current_->Keys[k].Size;
    KeyCell* right = grid_.RightOf(*cell);
    KeyCell* below = grid_.Below(*cell);
    std::vector<KeyCell*> covered;
    if (size == 2 || size == 4)
        covered.push_back(right);
    if (size == 3 || size == 4)
        covered.push_back(below);
    if (size == 4)
        covered.push_back(right ? grid_.Below(*right) : nullptr);
    for (KeyCell* n : covered) {
        if (!n || !n->IsKey() || n->Key == 245)
            continue;
        // The covered key is the master's layout, not the keypad's own: it is put back on storing.
        ClearKeypadKey(current_->Keys[n->Key]);
        current_->Keys[n->Key].Size = 1;
        current_->Keys[n->Key].Data2 = quint16(k);
        inherited_[std::size_t(n->Key)] = 1;
    }
}

void TfrmKeypad::ApplyMasterKeypad()
{
    if (cbxKeypadMaster->currentIndex() < 0 || current_->Kind == 9 || current_->ID == 0)
        return;
    current_->MasterID = quint16(ItemId(cbxKeypadMaster, cbxKeypadMaster->currentIndex()));
    // What the previous master gave goes; the keypad's own keys come back from its stored copy.
    std::array<quint8, 300> was = inherited_;
    for (int k = 0; k < 300; ++k)
        if (was[std::size_t(k)]) {
            ClearKeypadKey(current_->Keys[k]);
            if (k != 245 && grid_.FindKeyCell(k))
                current_->Keys[k].Size = 0;
        }
    auto stored = std::make_unique<KeypadStruct>();
    if (LoadKeypadRecord(current_->ID, *stored, keypads_))
        for (int k = 0; k < 300; ++k)
            // Only the keys a master had covered: a key the user cleared stays cleared.
            if (was[std::size_t(k)] && current_->Keys[k].Type == 0) {
                current_->Keys[k] = stored->Keys[k];
                inherited_[std::size_t(k)] = 0;
            }
    inherited_.fill(0);
    if (current_->MasterID != 0) {
        auto master = std::make_unique<KeypadStruct>();
        int id = current_->MasterID;
        for (int applied = 0; applied < 5; ++applied) {
            if (id == 0 || id == current_->ID || !LoadKeypadRecord(quint32(id), *master, keypads_))
                break;
            for (int k = 0; k < 300; ++k) {
                const KeypadKeyStruct& m = master->Keys[k];
                if (m.Type == 0 || (m.Type == 261 && m.Prompt[0] == 0))
                    continue;
                TakeMasterKey(current_->Keys[k], m);
                inherited_[std::size_t(k)] = 1;
            }
            id = master->MasterID;
        }
        if (current_->Kind == 7 || current_->Kind == 12)
            current_->Keys[245].Size = 3;
        for (int k = 0; k < 300; ++k)
            if (k != 245 && inherited_[std::size_t(k)] && current_->Keys[k].Size >= 2 && current_->Keys[k].Size <= 4)
                CoverNeighbours(k);
    }
    if (selected_)
        selected_->Selected = 0;
    selected_ = nullptr;
    DrawKeypad();
}

void TfrmKeypad::InsertKeypadItem(int id, const QString& name)
{
    ++loading_;
    int at = 0;
    while (at < cbxKeyPad->count() && cbxKeyPad->itemText(at).compare(name, Qt::CaseInsensitive) <= 0)
        ++at;
    auto object = std::make_shared<TAttachedData>();
    object->ID = id;
    cbxKeyPad->insertItem(at, name, QVariant::fromValue(object));
    cbxKeyPad->setItemData(at, QVariant::fromValue(object), AttachedDataRole);
    cbxKeyPad->setCurrentIndex(at);
    tbcKeypad->insertTab(at, name);
    tbcKeypad->setCurrentIndex(at);
    --loading_;
}

void TfrmKeypad::AddKeypad(int kind)
{
    if (selected_ && selected_->Selected) {
        selected_->Selected = 0;
        RepaintCell(selected_);
    }
    StoreCurrentKeypad();
    // The table holds ids 1-499: a keypad 500 could never be stored.
    if (NextFreeKeypadId(keypads_) == 0) {
        ShowMessageBox(Tr("All 499 keypads are in use: delete a keypad before adding another."), Tr("Warning"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    keepLayout_ = kind != 9 && SameLayout(kind, current_->Kind) && !grid_.Empty();
    InitNewKeypadRecord(*current_, keypads_);
    if (kind != 1) {
        current_->Kind = quint8(kind);
        ClearKeypadKeys(*current_);
    }
    inherited_.fill(0);
    currentKey_ = -1;
    selected_ = currentCell_ = nullptr;
    const QString name = ReadField(current_->Name);
    if (ItemId(cbxKeyPad, 0) == 0 && cbxKeyPad->itemText(0) == kNone) {
        ++loading_;
        cbxKeyPad->clear();
        while (tbcKeypad->count() > 0)
            tbcKeypad->removeTab(0);
        --loading_;
        cbxKeyPad->setEnabled(true);
        imgKeypad->setEnabled(true);
    }
    if (kind == 9) {
        pnlMenuDesign->show();
        pnlKeypad->hide();
        ShowPage(kpNone);
        chbSticky->hide();
        chbLargeMenus->show();
        chbMenuRecordVoids->show();
        chbMenuRecordVoids->setChecked(current_->RecordVoids != 0);
        InsertKeypadItem(current_->ID, name);
        FillKeyTypeList(kind);
        EnableKeyPanel(false);
        cbxKeypadMaster->setEnabled(false);
        FillMasterKeypadList();
        pnlMenuDesign->InitMenuKeypad();
        return;
    }
    pnlMenuDesign->hide();
    chbMenuRecordVoids->hide();
    pnlKeypad->show();
    if (!keepLayout_)
        LayoutKeypadImage();
    keepLayout_ = false;
    chbBlankLocked->setVisible(kind == 7);
    if (kind == 7)
        chbBlankLocked->setChecked((current_->TouchOptions & 0xFF) != 0);
    chbSticky->show();
    chbSticky->setChecked(current_->StickyQ != 0);
    chbLargeMenus->hide();
    EnableKeyPanel(false);
    grid_.ShowLevel(1);
    DrawKeypad();
    AddComboItem(cbxKPChangeKeypad, name, current_->ID, 0, 0);
    InsertKeypadItem(current_->ID, name);
    FillKeyTypeList(kind);
    cbxKeypadMaster->setEnabled(true);
    FillMasterKeypadList();
}

void TfrmKeypad::pmiPKeypadCopyClick()
{
    if (current_->ID == 0)
        return;
    StoreCurrentKeypad();
    const quint16 id = NextFreeKeypadId(keypads_);
    if (id == 0) {
        ShowMessageBox(Tr("All 499 keypads are in use: delete a keypad before adding another."), Tr("Warning"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    current_->ID = id;
    WriteField(current_->Name, MakeUniqueKeypadName(keypads_));
    InsertKeypadItem(id, ReadField(current_->Name));
}

void TfrmKeypad::pmiPKeyadDeleteClick()
{
    const int id = current_->ID;
    if (id == 0)
        return;
    // A keypad in use is kept: its freed id would hand its users the next new keypad.
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, terminals_);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        if (till->Number == 0)
            break;
        if (till->KeypadID == id) {
            ShowMessageBox(Tr("This keypad is used by terminal") + QLatin1Char(' ') + QString::number(till->Number) +
                               QStringLiteral(" (") + ReadField(till->Name) + QStringLiteral(") and cannot be deleted."),
                           Tr("Warning"), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, keypads_);) {
        const auto* other = reinterpret_cast<const KeypadStruct*>(r);
        if (other->ID == id || other->Kind == 9 || other->Kind == 15)
            continue;
        for (const KeypadKeyStruct& key : other->Keys)
            if (key.Type == 261 && key.Data2 == id) {
                ShowMessageBox(Tr("This keypad is named by a keypad change key of keypad") + QStringLiteral(" \"") +
                                   ReadField(other->Name) + QStringLiteral("\" and cannot be deleted."),
                               Tr("Warning"), MB_OK | MB_ICONWARNING);
                return;
            }
    }
    if (ShowMessageBox(Tr("Delete this item?"), Tr("Warning"), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    ++loading_;
    if (const int i = FindComboObject(cbxKPChangeKeypad, id); i > 0)
        cbxKPChangeKeypad->removeItem(i);
    const int index = cbxKeyPad->currentIndex();
    cbxKeyPad->removeItem(index);
    tbcKeypad->removeTab(index);
    keypads_->DeleteRecord(quint32(id));
    if (cbxKeyPad->count() == 0) {
        AddComboItem(cbxKeyPad, kNone, 0, 0, 0);
        tbcKeypad->addTab(kNone);
        cbxKeyPad->setEnabled(false);
        relayout_ = true;
    }
    current_->ID = 0;
    cbxKeyPad->setCurrentIndex(0);
    tbcKeypad->setCurrentIndex(0);
    --loading_;
    cbxKeyPadClick();
}

// ---- OK ----

void TfrmKeypad::cmbOKClick()
{
    StoreCurrentKeypad();
    MasterTables& live = Tables();
    bool ok = true;
    if (live.Keypads) {
        SwapListStructs(keypads_, live.Keypads);
        ok = live.Keypads->SaveToFile();
    }
    if (live.Terminals) {
        // Flags the rest of the program set meanwhile are merged, not overwritten.
        MergeAndSwapListStructs(terminals_, live.Terminals);
        ok = live.Terminals->SaveToFile() && ok;
    }
    if (ok)
        SaveKeypadOptions();
    else
        ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                       MB_OK | MB_ICONWARNING);
    accept();
}

void TfrmKeypad::LoadKeypadOptions()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(kOptionsKey) || !reg.ValueExists(QStringLiteral("Keypad_ID")))
        return;
    rememberedId_ = reg.ReadInteger(QStringLiteral("Keypad_ID"), 0);
    sortFlag_ = reg.ReadBool(QStringLiteral("CatPLUMenuSortFlag"), false);
}

void TfrmKeypad::SaveKeypadOptions()
{
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(kOptionsKey, true))
        return;
    reg.WriteInteger(QStringLiteral("Keypad_ID"), current_->ID);
    reg.WriteBool(QStringLiteral("CatPLUMenuSortFlag"), sortFlag_);
}

// ---- The picture ----

void TfrmKeypad::LayoutKeypadImage()
{
    const int kind = current_->Kind;
    const TKeypadKindLayout l = KeypadKindLayout(kind);
    selected_ = currentCell_ = nullptr;
    laidOutKind_ = kind;
    if (l.Menu)
        return;
    bitmap_ = QImage(l.Width, l.Height, QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
    grid_.Layout(kind, l.Width, l.Height);
    imgKeypad->resize(l.Width, l.Height);
    pnlKeypad->setMinimumSize(l.Width, l.Height);
    pmiPrint->setEnabled(kind == 1 || kind == 3 || kind == 5 || kind == 6 || kind == 21 || kind == 24);
    setMinimumSize(l.MinWidth + 290, 380);
    if (pnlKeypad->isVisible())
        ResizeKeypadImage(pnlKeypad->width(), pnlKeypad->height());
}

void TfrmKeypad::ResizeKeypadImage(int width, int height)
{
    const int kind = current_->Kind;
    if (KeypadKindLayout(kind).Menu || grid_.Empty() || grid_.Kind() != kind || width <= 0 || height <= 0)
        return;
    if (grid_.Width() == width && grid_.Height() == height && bitmap_.size() == QSize(width, height))
        return;
    const int level = grid_.Level(), page = grid_.Page();
    const KeyCell* was = SelectedCell();
    const int selectedKey = was ? was->Key : -1;
    bitmap_ = QImage(width, height, QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
    grid_.Layout(kind, width, height);
    if (KeypadKindLayout(kind).Touch)
        grid_.ShowPage(page);
    else if (level != 1)
        grid_.ShowLevel(level);
    selected_ = currentCell_ = nullptr;
    imgKeypad->resize(width, height);
    DrawKeypad();
    if (KeyCell* cell = selectedKey >= 0 ? grid_.FindKeyCell(selectedKey) : nullptr) {
        cell->Selected = 1;
        selected_ = currentCell_ = cell;
        RepaintCell(cell);
        EnableKeyPanel(true);
    }
}

// The panel's resize, only while the form is at least its minimum size.
bool TfrmKeypad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlKeypad && event->type() == QEvent::Resize && width() >= minimumWidth() &&
        height() >= minimumHeight())
        ResizeKeypadImage(pnlKeypad->width(), pnlKeypad->height());
    return TfrmDialog::eventFilter(watched, event);
}

void TfrmKeypad::RepaintCell(KeyCell* cell)
{
    if (!cell || grid_.Empty() || bitmap_.isNull())
        return;
    DrawKey(bitmap_, grid_, *cell, *current_, false, cell->IsKey() && inherited_[std::size_t(cell->Key)], *metrics_, pictureSource_);
    imgKeypad->setPixmap(QPixmap::fromImage(bitmap_));
}

void TfrmKeypad::DrawKeypad()
{
    if (grid_.Empty() || bitmap_.isNull())
        return;
    bitmap_.fill(Qt::white);
    const bool touch = KeypadKindLayout(grid_.Kind()).Touch;
    if (touch)
        current_->Keys[245].Size = 3;
    for (KeyCell& cell : grid_.Cells())
        DrawKey(bitmap_, grid_, cell, *current_, false, cell.IsKey() && inherited_[std::size_t(cell.Key)], *metrics_,
                pictureSource_);
    QString caption = Tr("Keypad setup") + QStringLiteral(" - ") + Tr("Level") + QLatin1Char(' ') +
                      QString::number(touch ? grid_.Page() : grid_.Level());
    setWindowTitle(caption);
    imgKeypad->setPixmap(QPixmap::fromImage(bitmap_));
}

void TfrmKeypad::FlipLevel()
{
    if (!KeypadKindLayout(grid_.Kind()).TwoLevels)
        return;
    if (selected_)
        selected_->Selected = 0;
    selected_ = nullptr;
    grid_.ShowLevel(grid_.Level() == 1 ? 2 : 1);
    DrawKeypad();
    currentKey_ = -1;
    EnableKeyPanel(false);
}

void TfrmKeypad::ClickCell(int row, int column, Qt::MouseButton button)
{
    if (const KeyCell* cell = grid_.At(row, column)) {
        imgKeypadMouseDown(button, cell->Left + 5, cell->Top + 5);
        imgKeypadMouseUp(button, cell->Left + 5, cell->Top + 5);
    }
}

void TfrmKeypad::imgKeypadMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    pressed_ = true;
    dragged_ = false;
    KeyCell* cell = grid_.HitTest(x, y);
    if (!cell || cell->Key == kEmptyCell || cell->Key == kFillerCell)
        return;
    const bool touch7 = current_->Kind == 7;
    if (cell->IsKey()) {
        KeypadKeyStruct& key = current_->Keys[cell->Key];
        if (touch7 && grid_.Page() == 6 && cell->Key <= 215 && (cell->Key & 1) && key.Size == 0)
            return;
        if (touch7 && key.Size == 1) {
            if (KeyCell* cover = grid_.FindKeyCell(key.Data2))
                cell = cover;
            else {
                key.Size = 0;
                key.Data2 = 0;
            }
        }
    }
    currentCell_ = cell;
    if (cell->IsKey() || cell->IsPage()) {
        currentKey_ = cell->Key;
        const bool inherited = cell->IsKey() && inherited_[std::size_t(cell->Key)];
        if (inherited) {
            copySource_ = -1;
            pressed_ = false;
            dragKey_ = -1;
        } else {
            dragKeypad_ = current_->ID;
            dragKey_ = cell->Key;
            dragCopy_ = std::make_unique<KeypadKeyStruct>(current_->Keys[cell->Key]);
        }
    }
    if (recording_ && cell->Key == recordTarget_)
        return;
    if (!cell->Selected) {
        if (selected_) {
            if (selected_->Selected) {
                selected_->Selected = 0;
                RepaintCell(selected_);
            }
            if (selected_->IsKey() && !inherited_[std::size_t(selected_->Key)])
                copySource_ = selected_->Key;
        }
        selected_ = cell;
        if (cell->IsPage()) {
            grid_.ShowPage(cell->Key - kFirstPageCell + 1);
            selected_ = nullptr;
            DrawKeypad();
            if (recording_ != 6) {
                ShowPage(kpNone);
                edtDescription->setEnabled(true);
                ++loading_;
                edtDescription->setText(KeyCaption(current_->Keys[cell->Key]));
                --loading_;
                if (button == Qt::RightButton && current_->Kind == 7)
                    PopupKeyMenu(x, y);
            }
            return;
        }
        if (cell->Key == kLevelCell) {
            RepaintCell(cell);
            currentCell_ = nullptr;
            FlipLevel();
            return;
        }
        cell->Selected = 1;
        RepaintCell(cell);
        SelectKey();
        if (button == Qt::RightButton)
            PopupKeyMenu(x, y);
    } else if (recording_ != 6) {
        if (button == Qt::RightButton) {
            PopupKeyMenu(x, y);
        } else {
            cell->Selected = 0;
            RepaintCell(cell);
            SelectKey();
            cornerRightDown_ = cornerLeftUp_ = true;
        }
    }
}

void TfrmKeypad::imgKeypadMouseMove(int x, int y, bool pressed)
{
    dragged_ = pressed_ && pressed && !recording_;
    if (dragged_ && currentCell_ &&
        !(currentCell_->Left < x && x <= currentCell_->Right && currentCell_->Top < y && y <= currentCell_->Bottom))
        imgKeypad->setCursor(Qt::DragMoveCursor);
}

void TfrmKeypad::imgKeypadMouseUp(Qt::MouseButton button, int x, int y)
{
    imgKeypad->unsetCursor();
    pressed_ = false;
    const bool cross = crossKeypad_ && current_->ID != dragKeypad_;
    crossKeypad_ = false;
    hoverArmed_ = true;
    hoverTicks_ = 0;
    const bool wasDragged = dragged_;
    dragged_ = false;
    if (button != Qt::LeftButton || recording_ || !wasDragged)
        return;
    KeyCell* target = grid_.HitTest(x, y);
    if (!target || !target->IsKey())
        return;
    if (current_->Kind == 7 && current_->Keys[target->Key].Size == 1)
        if (KeyCell* cover = grid_.FindKeyCell(current_->Keys[target->Key].Data2))
            target = cover;
    const int to = target->Key;
    if (dragKey_ < 0 || to == dragKey_ || dragKey_ >= kFirstPageCell || !dragCopy_)
        return;
    if (!cross) {
        if (inherited_[std::size_t(to)])
            return;
        KeypadKeyStruct& a = current_->Keys[dragKey_];
        KeypadKeyStruct& b = current_->Keys[to];
        const quint8 sizeA = a.Size, sizeB = b.Size;
        std::swap(a, b);
        a.Size = sizeA;
        b.Size = sizeB;
        SwapKeyReferences(*current_, quint16(dragKey_), quint16(to));
    } else {
        // Across keypads: the target's old key goes to the source position, stored at once.
        const int targetId = current_->ID;
        const KeypadKeyStruct displaced = current_->Keys[to];
        ReloadCurrentKeypad(dragKeypad_);
        current_->Keys[dragKey_] = displaced;
        current_->Modified = 1;
        StoreCurrentKeypad();
        ReloadCurrentKeypad(targetId);
        current_->Keys[to] = *dragCopy_;
    }
    if (selected_ && selected_ != target && selected_->Selected)
        selected_->Selected = 0;
    target->Selected = 1;
    selected_ = target;
    currentCell_ = target;
    currentKey_ = to;
    MarkChanged();
    DrawKeypad();
    SelectKey();
}

void TfrmKeypad::Timer1Timer()
{
    HoverAt(QCursor::pos());
}

void TfrmKeypad::HoverAt(const QPoint& global)
{
    if (!pressed_ || !currentCell_)
        return;
    // Level hover: three ticks over the level switch flip the level once.
    if (KeyCell* level = grid_.LevelCell()) {
        const QPoint at = imgKeypad->mapFromGlobal(global);
        const bool inside = level->Left < at.x() && at.x() <= level->Left + grid_.CellWidth() && level->Top < at.y() &&
                            at.y() <= level->Top + grid_.CellHeight();
        if (!inside) {
            hoverTicks_ = 0;
            hoverArmed_ = true;
        } else if (hoverArmed_ && ++hoverTicks_ >= 3) {
            hoverArmed_ = false;
            hoverTicks_ = 0;
            FlipLevel();
            return;
        }
    }
    // Tab hover: the dragged key may go to another keypad.
    const QPoint onTabs = tbcKeypad->mapFromGlobal(global);
    const int tab = tbcKeypad->rect().contains(onTabs) ? tbcKeypad->tabAt(onTabs) : -1;
    if (tab >= 0 && tab != tbcKeypad->currentIndex()) {
        crossKeypad_ = true;
        const bool keep = pressed_;
        tbcKeypad->setCurrentIndex(tab); // switches the keypad
        pressed_ = keep;
    }
}

void TfrmKeypad::ArrowKey(int vk)
{
    if (grid_.Empty())
        return;
    const int kind = current_->Kind;
    const bool forward = vk == Qt::Key_Right || vk == Qt::Key_Down;
    bool& corner = forward ? cornerRightDown_ : cornerLeftUp_;
    KeyCell* from = selected_;
    if (corner || !from) {
        cornerRightDown_ = cornerLeftUp_ = false;
        int r = 0, c = 0;
        switch (kind) {
        case 3: r = forward ? 0 : 9, c = forward ? 10 : 16; break;
        case 5:
        case 6: r = forward ? 0 : 9, c = forward ? 11 : 17; break;
        case 7:
        case 12:
        case 17: r = forward ? 0 : 9, c = vk == Qt::Key_Right ? 4 : 9; break;
        case 10: r = forward ? 0 : 1, c = forward ? 0 : 2; break;
        case 21:
        case 24: r = forward ? 0 : 10, c = forward ? 0 : 6; break;
        default: r = forward ? 0 : 10, c = forward ? 0 : 10; break;
        }
        ClickCell(r, c);
        return;
    }
    const int rows = grid_.Rows(), cols = grid_.Columns();
    int r = from->Row, c = from->Column;
    for (int guard = 0; guard < rows * cols; ++guard) {
        if (vk == Qt::Key_Right) {
            if (++c >= cols) { c = 0; r = (r + 1) % rows; }
        } else if (vk == Qt::Key_Left) {
            if (--c < 0) { c = cols - 1; r = (r - 1 + rows) % rows; }
        } else if (vk == Qt::Key_Down) {
            if (++r >= rows) { r = 0; c = (c + 1) % cols; }
        } else {
            if (--r < 0) { r = rows - 1; c = (c - 1 + cols) % cols; }
        }
        const KeyCell* cell = grid_.At(r, c);
        if (cell && cell->IsKey())
            break;
    }
    if (selected_ && selected_->Row == r && selected_->Column == c)
        return;
    ClickCell(r, c);
    chbSticky->setFocus();
}

void TfrmKeypad::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Q || event->key() == Qt::Key_F2)) {
        const int kind = current_->Kind;
        cornerRightDown_ = cornerLeftUp_ = true;
        if (kind == 3 || kind == 5 || kind == 6)
            ClickCell(9, 0);
        else if (KeypadKindLayout(kind).TwoLevels)
            ClickCell(10, 0);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (pnlKeypad->hasFocus() || imgKeypad->hasFocus()) {
            ArrowKey(event->key());
            return;
        }
        break;
    default:
        break;
    }
    TfrmDialog::keyPressEvent(event);
}

// Tab from the keypad tabs passes through the picture, which selects the next key to the
// right, and comes back to the tabs; Tab from Cancel goes to the key panel.
bool TfrmKeypad::focusNextPrevChild(bool next)
{
    QWidget* focus = focusWidget();
    if (next && focus == tbcKeypad && pnlKeypad->isVisible() && imgKeypad->isEnabled()) {
        ArrowKey(Qt::Key_Right);
        tbcKeypad->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (next && focus == cmbCancel)
        for (QWidget* w = pnlKeyDetails->nextInFocusChain(); w && w != pnlKeyDetails; w = w->nextInFocusChain()) {
            if (!pnlKeyDetails->isAncestorOf(w))
                break;
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    return TfrmDialog::focusNextPrevChild(next);
}

} // namespace bv
