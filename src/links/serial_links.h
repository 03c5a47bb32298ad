#pragma once
// The serial side of the links: fills the opening's seams so local, RF and modem ports
// get their port slot with a device-net driver hooked to the links host's events; the
// modem handlers (a call connected, a call ended, answering again) and the dial-up
// routine `DialRemoteTerminal`. Main thread only.

#include "links/ethernet_links.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace bv {

class TLinksHost;
class TModemLine;
class TBVemraNet2;
class TVemraNet2;
struct ModemDialStruct;

class TSerialLinks : public QObject {
    Q_OBJECT
public:
    // Hooks itself into `opening`'s seams; `host` must outlive it, the opening may go first.
    TSerialLinks(TLinksHost& host, TEthernetLinks& opening, QObject* parent = nullptr);
    ~TSerialLinks() override;

    // The dial list lookup (the core's ".mdm" table by default).
    std::function<ModemDialStruct*(quint16 id)> FindDialEntry;
    // Applied to every driver the opening prepares (tests shorten the timers here).
    std::function<void(TVemraNet2&)> ConfigureDriver;
    // Applied to every modem the dial-up routine creates.
    std::function<void(TModemLine&)> ConfigureModem;

    // Picks a free remote port from the entry's preferred port and dials the entry (dial
    // set), or arms answering on every free remote port (no entry).
    bool DialRemoteTerminal(ModemDialStruct* entry, bool dial);

    // The port slot calling dial-list entry `id` (open on it, or its modem dialling), or null.
    TBVemraNet2* FindDialledPortSlot(quint16 id) const;

    void ModemConnected(TModemLine* sender);
    void TapiPortClose(TModemLine* sender);
    void TapiPortOpen(TModemLine*) {}
    // The re-arm message (0x8066) for a slot: its modem answers again.
    void RearmAnswering(int slot);

private:
    void PrepareSlot(int index, int portNumber, const TLinkPortBlock& block);
    bool OpenSlot(int index);
    void CloseSlot(int index);
    bool LineInUse(const TBVemraNet2* slot) const;
    QString ModemNameOf(int portNumber, const QString& keep) const;
    int SlotOf(const TModemLine* device) const;

    TLinksHost& host_;
    QPointer<TEthernetLinks> opening_;
};

} // namespace bv
