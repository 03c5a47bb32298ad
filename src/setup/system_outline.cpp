// The outline of the system settings dialog: its nodes, the switches the check and radio
// nodes carry, the sleep-mode group and what OK writes from them.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/terminal_records.h"
#include "platform/text8.h"

#include <QTreeWidget>
#include <cstring>

namespace bv {

namespace {

enum Raises { kNothing, kSystem, kTerminal, kLocations, kKitchen, kFineDining };

// A check node and the settings field behind it (byte or 16-bit word).
struct CheckSwitch {
    int Code;
    size_t Offset;
    int Width;
    bool Inverted; // marked when the field is 0; written 1 when not marked
    Raises Raise;
};
constexpr CheckSwitch kChecks[] = {
    {57, offsetof(SystemSettingsStruct, SaleTimeSeconds), 1, false, kSystem},
    {82, offsetof(SystemSettingsStruct, ShowTaxLevels), 1, false, kSystem},
    {74, offsetof(SystemSettingsStruct, RefuseUnknownClockOnOffs), 1, true, kSystem},
    {80, offsetof(SystemSettingsStruct, AllowInvalidClockOnOffs), 1, false, kSystem},
    {60, offsetof(SystemSettingsStruct, AccountInterfaceOff), 1, true, kSystem},
    {50, offsetof(SystemSettingsStruct, AutoInsert), 1, false, kSystem},
    {48, offsetof(SystemSettingsStruct, KeypadWait), 2, false, kNothing},
    {81, offsetof(SystemSettingsStruct, FineDining), 1, false, kFineDining},
    {56, offsetof(SystemSettingsStruct, EuroFont), 2, false, kSystem},
    {52, offsetof(SystemSettingsStruct, PriceLevelRecording), 1, false, kLocations},
    {26, offsetof(SystemSettingsStruct, TableIndexing), 1, false, kKitchen},
    {25, offsetof(SystemSettingsStruct, OpenDrawerOnSplit), 1, false, kSystem},
    {9, offsetof(SystemSettingsStruct, LocationLogon), 1, false, kSystem},
};

// A radio node: the value its group's byte takes when it is marked.
struct RadioSwitch {
    int Code;
    int Group;
    size_t Offset;
    int Value;
    Raises Raise;
};
constexpr RadioSwitch kRadios[] = {
    {15, 14, offsetof(SystemSettingsStruct, YearFirstFileDates), 0, kNothing},
    {16, 14, offsetof(SystemSettingsStruct, YearFirstFileDates), 1, kNothing},
    {77, 51, offsetof(SystemSettingsStruct, AutoSort), 0, kSystem},
    {78, 51, offsetof(SystemSettingsStruct, AutoSort), 1, kSystem},
    {79, 51, offsetof(SystemSettingsStruct, AutoSort), 3, kSystem},
    {21, 20, offsetof(SystemSettingsStruct, RoundingMode), 1, kTerminal},
    {22, 20, offsetof(SystemSettingsStruct, RoundingMode), 2, kTerminal},
    {23, 20, offsetof(SystemSettingsStruct, RoundingMode), 0, kTerminal},
    {12, 11, offsetof(SystemSettingsStruct, DayFirstDates), 1, kSystem},
    {13, 11, offsetof(SystemSettingsStruct, DayFirstDates), 0, kSystem},
    {65, 64, offsetof(SystemSettingsStruct, Clock24Hour), 1, kSystem},
    {66, 64, offsetof(SystemSettingsStruct, Clock24Hour), 0, kSystem},
};

const CheckSwitch* CheckOf(int code)
{
    for (const CheckSwitch& c : kChecks)
        if (c.Code == code)
            return &c;
    return nullptr;
}

const RadioSwitch* RadioOf(int code)
{
    for (const RadioSwitch& r : kRadios)
        if (r.Code == code)
            return &r;
    return nullptr;
}

int FieldValue(const SystemSettingsStruct& s, size_t offset, int width)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&s) + offset;
    if (width == 1)
        return p[0];
    quint16 v;
    std::memcpy(&v, p, 2);
    return v;
}

void SetFieldValue(SystemSettingsStruct& s, size_t offset, int width, int value)
{
    auto* p = reinterpret_cast<unsigned char*>(&s) + offset;
    if (width == 1) {
        p[0] = quint8(value);
        return;
    }
    const quint16 v = quint16(value);
    std::memcpy(p, &v, 2);
}

// The radio node of a group marked for a stored value: its own, else (a value no node has)
// the node of the greatest value.
bool RadioMarkedFor(const RadioSwitch& node, int stored)
{
    bool anyEqual = false;
    int greatest = -1;
    for (const RadioSwitch& r : kRadios)
        if (r.Group == node.Group) {
            anyEqual = anyEqual || r.Value == stored;
            greatest = std::max(greatest, r.Value);
        }
    return anyEqual ? node.Value == stored : node.Value == greatest;
}

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

namespace {

QTreeWidgetItem* Node(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& caption, int code, int page,
                      int style = TfrmSystem::kPlain, int id = 0, int level = 0)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    item->setData(0, TfrmSystem::kPageRole, page);
    item->setData(0, TfrmSystem::kCodeRole, code);
    item->setData(0, TfrmSystem::kIdRole, id);
    item->setData(0, TfrmSystem::kLevelRole, level);
    item->setData(0, TfrmSystem::kStyleRole, style);
    if (style != TfrmSystem::kPlain) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    return item;
}

int CodeOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, TfrmSystem::kCodeRole).toInt() : -1;
}

bool Marked(const QTreeWidgetItem* node)
{
    return node->checkState(0) == Qt::Checked;
}

} // namespace

void TfrmSystem::BuildOutline()
{
    loading_ = true;
    QTreeWidget* t = otlSystem;
    QTreeWidgetItem* system = Node(t, nullptr, Tr("System"), 0, tabDefault);
    QTreeWidgetItem* files = Node(t, system, Tr("Interface files"), 10, tabDefault);
    Node(t, files, QStringLiteral("AJL"), 55, tabDefault);
    QTreeWidgetItem* rpl = Node(t, files, Tr("RPL"), 4, tabDefault);
    Node(t, rpl, Tr("Export"), 5, tabRPLExport);
    Node(t, rpl, Tr("Import"), 6, tabRPLImport);
    Node(t, rpl, Tr("Export site"), 7, tabRPLSiteExport);

    QTreeWidgetItem* maintenance = Node(t, system, QStringLiteral("Maintenance"), 71, tabMaintanence);
    Node(t, maintenance, Tr("Day start"), 36, tabTradingTimes);
    Node(t, maintenance, Tr("Additional AJL's"), 63, tabAJL);
    Node(t, maintenance, Tr("Sale time seconds"), 57, tabDefault, kCheck);
    Node(t, maintenance, Tr("Show tax levels on sale items"), 82, tabDefault, kCheck);
    Node(t, maintenance, Tr("Allow unknown clock on/offs"), 74, tabDefault, kCheck);
    Node(t, maintenance, Tr("Allow invalid clock on/offs"), 80, tabDefault, kCheck);
    Node(t, maintenance, Tr("Account interface"), 60, tabDefault, kCheck);
    QTreeWidgetItem* format = Node(t, maintenance, Tr("File format (SLS, ZAD & AJL)"), 14, tabDefault);
    Node(t, format, Tr("DDMMYYYY"), 15, tabDefault, kRadio);
    Node(t, format, Tr("YYYYMMDD"), 16, tabDefault, kRadio);

    QTreeWidgetItem* group = Node(t, system, Tr("Group properties"), 49, tabDefault);
    Node(t, group, Tr("Auto insert"), 50, tabDefault, kCheck);
    QTreeWidgetItem* sort = Node(t, group, Tr("Auto sort"), 51, tabDefault);
    Node(t, sort, Tr("Off"), 77, tabDefault, kRadio);
    Node(t, sort, Tr("On"), 78, tabDefault, kRadio);
    Node(t, sort, Tr("Exclude master terminal"), 79, tabDefault, kRadio);

    QTreeWidgetItem* terminal = Node(t, system, Tr("Terminal settings"), 54, tabDefault);
    Node(t, terminal, Tr("Force keypad updates"), 48, tabDefault, kCheck);
    Node(t, terminal, Tr("Euro font"), 56, tabDefault, kCheck);
    Node(t, terminal, Tr("Price level recording"), 52, tabDefault, kCheck);
    Node(t, terminal, Tr("Table indexing"), 26, tabDefault, kCheck);
    Node(t, terminal, Tr("Open drawer on split payment"), 25, tabDefault, kCheck);
    Node(t, terminal, Tr("Location Hold/Recall"), 9, tabDefault, kCheck);
    Node(t, terminal, Tr("Fine dining"), 81, tabFineDinning, kCheck);
    Node(t, terminal, Tr("Additional terminal data"), 59, tabExtraMessages);
    Node(t, terminal, QStringLiteral("Drivers license setup"), 76, tabDrinkAgeLimit);
    BuildLocationNodes(Node(t, terminal, Tr("Drawer detection"), 46, tabDefault), 46);
    BuildLocationNodes(Node(t, terminal, Tr("Kitchen Monitor Mode"), 72, tabKMCMode), 72);
    QTreeWidgetItem* rounding = Node(t, terminal, Tr("Rounding"), 20, tabDefault);
    Node(t, rounding, Tr("Up/Down"), 21, tabRounding, kRadio);
    Node(t, rounding, Tr("Down"), 22, tabRounding, kRadio);
    Node(t, rounding, Tr("None"), 23, tabDefault, kRadio);
    Node(t, terminal, Tr("Table covers"), 35, tabCovers);
    Node(t, terminal, Tr("Seat PLU"), 75, tabCovers);
    Node(t, terminal, Tr("Maximum table#"), 67, tabMaxTable);
    Node(t, terminal, Tr("Dollar entry"), 17, tabMaxTender);
    QTreeWidgetItem* date = Node(t, terminal, Tr("Date format"), 11, tabDefault);
    Node(t, date, Tr("DD-MM-YY"), 12, tabDefault, kRadio);
    Node(t, date, Tr("MM-DD-YY"), 13, tabDefault, kRadio);
    QTreeWidgetItem* time = Node(t, terminal, Tr("Time format"), 64, tabDefault);
    Node(t, time, Tr("24 hour"), 65, tabDefault, kRadio);
    Node(t, time, Tr("12 hour"), 66, tabDefault, kRadio);
    QTreeWidgetItem* sleep = Node(t, terminal, Tr("Sleep mode"), 29, tabDefault);
    QTreeWidgetItem* all = Node(t, sleep, Tr("All locations"), 30, tabDefault, kCheck);
    Node(t, all, Tr("On"), 31, tabDefault, kRadio)->setCheckState(0, Qt::Checked);
    Node(t, all, Tr("Off"), 32, tabDefault, kRadio);
    if (const ListStruct* areas = Tables().Areas)
        for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
            const auto* area = reinterpret_cast<const AreaStruct*>(r);
            if (area->ID != 0)
                Node(t, sleep, ReadField(area->Name), 10000 + area->ID, tabDefault, kCheck);
        }

    static const std::pair<const char*, std::pair<int, int>> lists[] = {
        {"Activity window viewer", {8, tabZAD}}, {"Rules", {47, tabDiscount}},
        {"Upsizes", {70, tabUpSize}},           {"Price level setup", {33, tabPLV}},
        {"Tax setup", {34, tabTax}},             {"Media types", {37, tabMedia}},
        {"Exchange rates", {62, tabExRate}},     {"Member types", {38, tabMT}},
        {"Clerk types", {44, tabCT}},            {"Language setup", {39, tabLanguage}},
        {"Fonts", {53, tabTF}},                  {"Graphics", {68, tabGraphics}},
        {"Terminal priority messages", {41, tabUDM}}, {"Seat assignment", {58, tabSeat}},
        {"PLU promo", {61, tabPP}},              {"Loyalty conditions", {42, tabLC}}};
    for (const auto& [caption, codePage] : lists)
        Node(t, system, Tr(caption), codePage.first, codePage.second);

    SetMarks();
    t->sortItems(0, Qt::AscendingOrder);
    t->collapseAll();
    system->setExpanded(true);
    loading_ = false;
    t->setCurrentItem(system);
}

void TfrmSystem::BuildLocationNodes(QTreeWidgetItem* parent, int code)
{
    const int page = code == 46 ? tabDrawer : tabKMCMode;
    Node(otlSystem, parent, Tr("All locations"), code, page, kPlain, 0, 1);
    const ListStruct* areas = Tables().Areas;
    if (!areas)
        return;
    QHash<int, QTreeWidgetItem*> byLocation;
    for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
        const auto* area = reinterpret_cast<const AreaStruct*>(r);
        if (area->ID != 0)
            byLocation.insert(area->ID, Node(otlSystem, parent, ReadField(area->Name), code, page, kPlain, area->ID, 2));
    }
    if (terminals_)
        for (quint32 cursor = 0; const char* r = terminals_->GetNextPtr(cursor);) {
            const auto* till = reinterpret_cast<const TillStruct*>(r);
            if (till->LocationID != 0)
                if (QTreeWidgetItem* location = byLocation.value(till->LocationID))
                    Node(otlSystem, location, ReadField(till->Name), code, page, kPlain, till->Number, 3);
        }
}

void TfrmSystem::SetMarks()
{
    const bool was = loading_;
    loading_ = true;
    for (QTreeWidgetItemIterator it(otlSystem); *it; ++it) {
        QTreeWidgetItem* node = *it;
        const int code = CodeOf(node);
        if (node->data(0, kLevelRole).toInt() != 0)
            continue;
        bool on = false;
        if (const CheckSwitch* c = CheckOf(code)) {
            const int v = FieldValue(settings_, c->Offset, c->Width);
            on = c->Inverted ? v == 0 : v != 0;
        } else if (const RadioSwitch* r = RadioOf(code)) {
            on = RadioMarkedFor(*r, FieldValue(settings_, r->Offset, 1));
        } else if (code > 10000) {
            AreaStruct area{};
            on = Tables().Areas && Tables().Areas->GetRecord(quint32(code % 10000), &area) && area.Awake == 0;
        } else {
            continue;
        }
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    loading_ = was;
    if (QTreeWidgetItem* all = FindNode(30))
        otlSystemNodeClick(all);
}

QTreeWidgetItem* TfrmSystem::FindNode(int code, int level, int id) const
{
    for (QTreeWidgetItemIterator it(otlSystem); *it; ++it)
        if (CodeOf(*it) == code && (level < 0 || (*it)->data(0, kLevelRole).toInt() == level) &&
            (id < 0 || (*it)->data(0, kIdRole).toInt() == id))
            return *it;
    return nullptr;
}

void TfrmSystem::otlSystemItemChanged(QTreeWidgetItem* node)
{
    if (loading_ || !node)
        return;
    // Our own radio groups: marking one unmarks its siblings; the marked one stays marked.
    if (node->data(0, kStyleRole).toInt() == kRadio) {
        QTreeWidgetItem* parent = node->parent();
        loading_ = true;
        if (Marked(node)) {
            for (int i = 0; parent && i < parent->childCount(); ++i) {
                QTreeWidgetItem* sibling = parent->child(i);
                if (sibling != node && sibling->data(0, kStyleRole).toInt() == kRadio)
                    sibling->setCheckState(0, Qt::Unchecked);
            }
        } else {
            bool other = false;
            for (int i = 0; parent && i < parent->childCount(); ++i)
                other = other || (parent->child(i) != node && Marked(parent->child(i)));
            if (!other)
                node->setCheckState(0, Qt::Checked);
        }
        loading_ = false;
        return;
    }
    otlSystemNodeClick(node);
}

void TfrmSystem::otlSystemNodeClick(QTreeWidgetItem* node)
{
    QTreeWidgetItem* sleep = node ? node->parent() : nullptr;
    if (!sleep || CodeOf(sleep) != 29 || inClick_)
        return;
    inClick_ = true;
    const bool was = loading_;
    loading_ = true;
    QTreeWidgetItem* all = FindNode(30);
    const bool reload = node == all && !Marked(all);
    for (int i = 0; i < sleep->childCount(); ++i) {
        QTreeWidgetItem* child = sleep->child(i);
        if (child == all)
            continue;
        if (all && Marked(all))
            child->setCheckState(0, Qt::Unchecked);
        else if (reload) {
            AreaStruct area{};
            const bool on = Tables().Areas &&
                            Tables().Areas->GetRecord(quint32(CodeOf(child) % 10000), &area) && area.Awake == 0;
            child->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    loading_ = was;
    inClick_ = false;
}

void TfrmSystem::WriteSwitch(QTreeWidgetItem* node)
{
    const int code = CodeOf(node);
    Raises raise = kNothing;
    if (const CheckSwitch* c = CheckOf(code)) {
        const int value = c->Inverted ? (Marked(node) ? 0 : 1) : (Marked(node) ? 1 : 0);
        if (FieldValue(settings_, c->Offset, c->Width) == value)
            return;
        SetFieldValue(settings_, c->Offset, c->Width, value);
        raise = c->Raise;
        if (raise == kFineDining && value == 0) {
            ResetPLUFlags(terminals_);
            return;
        }
        if (raise == kFineDining) {
            FlagTillsForProductUpdate(19794, terminals_); // the separator product
            return;
        }
    } else if (const RadioSwitch* r = RadioOf(code)) {
        if (!Marked(node) || FieldValue(settings_, r->Offset, 1) == r->Value)
            return;
        SetFieldValue(settings_, r->Offset, 1, r->Value);
        raise = r->Raise;
    } else {
        return;
    }
    switch (raise) {
    case kSystem: systemUpdate_ = true; break;
    case kTerminal: terminalUpdate_ = true; break;
    case kLocations: FlagTillsForLocationUpdate(0, terminals_); break;
    case kKitchen: kitchenMonitor_ = systemUpdate_ = true; break;
    default: break;
    }
}

void TfrmSystem::SaveOutlineNode(QTreeWidgetItem* node, bool& allLocations)
{
    const int code = CodeOf(node);
    ListStruct* areas = Tables().Areas;
    const auto storeArea = [&](AreaStruct& area, quint8 awake) {
        area.Awake = awake;
        FlagTillsForLocationUpdate(area.ID, terminals_);
        areas->PutRecord(area.ID, &area, 0, 0, !areas->MemoryOnly);
    };
    if (code == 30 && node->data(0, kLevelRole).toInt() == 0) {
        if (!Marked(node))
            return; // its choices apply only when it is marked
        QTreeWidgetItem* on = nullptr;
        for (int i = 0; i < node->childCount(); ++i)
            if (CodeOf(node->child(i)) == 31)
                on = node->child(i);
        if (on && areas) {
            LogActivity(QStringLiteral("In All Areas Sleep mode"));
            allLocations = true;
            for (quint32 cursor = 0; const char* r = areas->GetNextPtr(cursor);) {
                AreaStruct area;
                std::memcpy(&area, r, sizeof area);
                if (area.ID != 0)
                    storeArea(area, Marked(on) ? 0 : 1);
            }
        }
        return;
    }
    if (code > 10000 && !allLocations && areas) {
        AreaStruct area{};
        const quint8 awake = Marked(node) ? 0 : 1;
        if (areas->GetRecord(quint32(code % 10000), &area) && area.ID != 0 && area.Awake != awake)
            storeArea(area, awake);
    }
    if (node->data(0, kLevelRole).toInt() == 0)
        WriteSwitch(node);
    for (int i = 0; i < node->childCount(); ++i)
        SaveOutlineNode(node->child(i), allLocations);
}

} // namespace bv
