#pragma once
// The keypad snoop panels of src/ui behind the links' seam: made with the main window as
// owner, handed to the till's display window and started; their keys go to the till on line
// here, their keypads come from the keypad table the terminal record names.

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/module_libraries.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "downloads/keypad_graphics.h"
#include "downloads/keypad_loading.h"
#include "downloads/terminal_from_db.h"
#include "framework/gateway_workstation.h"
#include "links/link_services.h"
#include "links/mirror_connect.h"
#include "links/send_queue.h"
#include "objects/venue/till.h"
#include "platform/service_registry.h"
#include "shell/frm_main.h"
#include "ui/snapshot_window.h"
#include "ui/snoop_panel.h"

#include <QApplication>
#include <memory>

namespace bv {

class TSnoopPanelSeams final : public ISnoopPanels, public ISnoopKeys {
public:
    void ShowSnoopPanel(quint16 till, int type, const QString& caption) override
    {
        QWidget* owner = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmMain*>(w))
                owner = w;
        auto* panel = new TSnoopPanel(owner, type, *this);
        TovalexForm(till, caption, static_cast<QWidget*>(panel));
        panel->StartForTill(till);
    }

    bool SendKey(quint16 till, const QByteArray& message) override
    {
        KDMStruct entry;
        ITillsOnline* online = Services().Get<ITillsOnline>();
        if (!online || !online->FindOnline(till, entry)) {
            if (IsDatabaseMode() && message.size() >= 3)
                PressElsewhere(till, quint8(message.at(1)) | quint8(message.at(2)) << 8);
            return false;
        }
        qint32 counter = 0;
        return SendToTill(19, &counter, 0, till, &entry, int(message.size()),
                          reinterpret_cast<const quint8*>(message.constData()), 1, 2);
    }

    // A till on line at another workstation: the key travels through that workstation's
    // mirror listener, reached by the address it last updated the till from.
    static void PressElsewhere(quint16 till, qint32 key)
    {
        TTill record;
        record.LogicalID = till;
        record.LoadByKey = true;
        static_cast<TTillDB*>(record.DB())->IncludeOnline = true;
        record.Load();
        if (!record.DB()->IsLoaded() || !record.Online)
            return;
        TWorkstation workstation;
        workstation.ID = record.LastUpdateWorkstationID;
        workstation.Load();
        TMirrorClients* clients = MirrorClients();
        if (!workstation.DB()->IsLoaded() || workstation.ComputerIP.isEmpty() || !clients) {
            LogActivity(QStringLiteral("Snoop key for terminal %1 not sent: no address of its workstation").arg(till));
            return;
        }
        (new VWexmoorConnect_Thread(*clients))->Start(till, workstation.ComputerIP, key);
    }

    bool LoadKeypad(quint16 till, KeypadStruct& keypad) override
    {
        if (IsDatabaseMode()) {
            TillStruct record{};
            return LoadTerminalRecordFromDb("SnoopPanel", till, record, false, nullptr, false) &&
                   LoadTerminalKeypad(record, keypad, static_cast<std::unique_ptr<TKeypad>*>(nullptr));
        }
        TillStruct* record = nullptr;
        if (!FindTerminalRecord(record, till, Tables().Terminals) || !record)
            return false;
        return LoadTerminalKeypad(*record, keypad, Tables().Keypads);
    }

    // The key's graphic record (graphic objects or the graphics table), its file read only from
    // the graphics folder.
    QImage KeyPicture(quint16 graphic) override
    {
        GraphicStruct record{};
        if (IsDatabaseMode()) {
            if (!LoadDatabaseGraphic(graphic, record))
                return {};
        } else {
            const auto table = FileGraphicTable();
            const auto found = table->find(graphic);
            if (found == table->end())
                return {};
            record = found->second;
        }
        const QString path = ConfinedGraphicPath(record, GraphicFiles().GraphicsFolder);
        if (path.isEmpty()) {
            LogActivity(QStringLiteral("Key picture %1 refused: its file is not in the graphics folder").arg(graphic));
            return {};
        }
        return QImage(path);
    }
};

// The snapshot windows: one manager for the program, made on the first snapshot message.
class TSnapshotSeams final : public ISnapshotWindows {
public:
    bool ShowHeader(qint32 till, int height, int width, int bitsPerPixel, int blocks) override
    {
        return Manager().ShowHeader(till, height, width, bitsPerPixel, blocks);
    }
    bool DrawBlock(qint32 till, int block, const quint8* words) override
    {
        return Manager().DrawBlock(till, block, words);
    }
    // The terminal manager's first request.
    bool RequestSnapshot(qint32 till) override { return Manager().RequestSnapshot(till); }

    TKDDispManager& Manager()
    {
        if (!manager_) {
            manager_ = std::make_unique<TKDDispManager>();
            manager_->SendRequest = [](qint32 till) {
                KDMStruct entry;
                ITillsOnline* online = Services().Get<ITillsOnline>();
                if (!online || !online->FindOnline(quint16(till), entry))
                    return false;
                static const quint8 request[] = {0x01, 0x08, 0xFF};
                return PushMsgToQueue(19, 0, 0, quint16(till), 3, request, &entry, 1, 12);
            };
        }
        return *manager_;
    }

private:
    std::unique_ptr<TKDDispManager> manager_;
};

} // namespace bv
