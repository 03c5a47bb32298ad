#include "setup/till_links.h"

#include "links/links_host.h"
#include "platform/service_registry.h"
#include "shell/shell_seams.h"

#include <QObject>
#include <QPointer>
#include <vector>

namespace bv {

namespace {

struct Listener {
    QPointer<QObject> Owner;
    std::function<void(quint16)> Added;
};
std::vector<Listener>& Listeners()
{
    static std::vector<Listener> listeners;
    return listeners;
}

TLinksHost* Host()
{
    IShellLinks* links = Services().Get<IShellLinks>();
    return links ? links->LinksHost() : nullptr;
}

} // namespace

void ConnectTillLinks(QObject* owner, std::function<void()> refresh, std::function<void(quint16)> added)
{
    TLinksHost* host = Host();
    if (!host || !owner)
        return;
    QObject::connect(host, &TLinksHost::TerminalListChanged, owner, refresh);
    QObject::connect(host, &TLinksHost::TerminalsOnlineChanged, owner, [refresh](const QString&) { refresh(); });
    Listeners().push_back({owner, std::move(added)});
    host->TerminalAdded = [](quint16 till) {
        // A copy: a listener may open or close a dialog.
        const std::vector<Listener> now = Listeners();
        for (const Listener& l : now)
            if (l.Owner && l.Added)
                l.Added(till);
    };
}

void DisconnectTillLinks(QObject* owner)
{
    auto& list = Listeners();
    std::erase_if(list, [owner](const Listener& l) { return !l.Owner || l.Owner == owner; });
    if (TLinksHost* host = Host()) {
        QObject::disconnect(host, nullptr, owner, nullptr);
        if (list.empty())
            host->TerminalAdded = nullptr;
    }
}

} // namespace bv
