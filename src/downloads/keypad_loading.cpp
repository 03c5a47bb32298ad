#include "downloads/keypad_loading.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "downloads/keypad_records.h"
#include "downloads/send_path.h"
#include "framework/bo_object_db.h"
#include "objects/venue/keypad.h"
#include "objects/venue/keypad_menu.h"

#include <cstring>

namespace bv {

namespace {

constexpr int kMaxMasterDepth = 6;

bool KeyUsed(const KeypadKeyStruct& key)
{
    quint16 id = 0;
    std::memcpy(&id, reinterpret_cast<const char*>(&key) + 1, sizeof id);
    return id != 0;
}

} // namespace

bool LoadTerminalKeypad(const TillStruct& till, KeypadStruct& record, const ListStruct* keypads)
{
    const qint32 number = till.ScheduledKeypad > 0 ? till.ScheduledKeypad : till.KeypadID;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    if (keypads && number > 0)
        keypads->GetRecord(quint32(number), &record);
    if (record.MasterID != 0 && keypads) {
        if (const char* stored = keypads->FindRecord(record.MasterID)) {
            const auto* master = reinterpret_cast<const KeypadStruct*>(stored);
            for (int k = 0; k < 300; ++k)
                if (KeyUsed(master->Keys[k]))
                    record.Keys[k] = master->Keys[k];
        }
    }
    return number > 0;
}

bool LoadKeypadFromDatabase(int number, KeypadStruct& record, std::unique_ptr<TKeypad>* holder, int depth)
{
    std::unique_ptr<TKeypad> local;
    std::unique_ptr<TKeypad>& keypad = holder ? *holder : local;
    keypad = std::make_unique<TKeypad>();
    keypad->LogicalID = number;
    keypad->LoadByKey = true;
    keypad->Load();
    if (!keypad->DB()->IsLoaded())
        return false;
    const int type = keypad->TerminalType->ID;
    record.Kind = quint8(type);
    if (depth == 0)
        ClearKeypadKeys(record);
    FillKeypadHeader(*keypad, record);
    if (type == 15 || type == 9) {
        TmgrKeypadMenu menus;
        menus.Flt()->KeypadLogicalID = number;
        menus.Load();
        if (!menus.DB()->IsLoaded())
            return false;
        for (int i = 0; i < menus.GetCount(); ++i)
            FillKeypadMenuNode(*menus.GetItem(i), record);
    } else {
        TmgrKeypadKey& keys = keypad->GetKeys();
        for (int i = 0; i < keys.GetCount(); ++i) {
            TKeypadKey& key = *keys.GetItem(i);
            const int position = key.LogicalID % 300;
            if (depth > 0 && (key.KeyType->ID == 0 || (IsPrinterTillType(type) && position >= 256 && position <= 261 &&
                                                       key.Description.isEmpty())))
                continue;
            FillKeypadKey(key, record);
        }
    }
    const int master = keypad->MasterKeypadID;
    if (master != 0 && master != record.ID && depth < kMaxMasterDepth)
        return LoadKeypadFromDatabase(master, record, holder, depth + 1);
    return true;
}

bool LoadTerminalKeypad(const TillStruct& till, KeypadStruct& record, std::unique_ptr<TKeypad>* holder)
{
    return LoadKeypadFromDatabase(till.KeypadID, record, holder, 0);
}

bool IsInList(qint32 value, const qint32* list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == value)
            return true;
    return false;
}

bool SendReservedKeyMap(TRecordSender& out, qint32& counter, const std::vector<qint32>& positions)
{
    QByteArray record = QByteArray("k") + QByteArray(32, '\0') + '\3';
    for (qint32 p : positions)
        SetFlagBit(p & 0xFF, reinterpret_cast<uint8_t*>(record.data() + 1));
    return out.Counted(6, counter, record, 0);
}

} // namespace bv
