#pragma once
// A till's program code (the code file named in its terminal record) sent to it block by
// block on a thread of its own. Every message is queued from the main thread, one at a time
// and in order, so the send queues and the terminal table are touched only there.

#include "core/record_layouts.h"
#include "core/till_map.h"

#include <QThread>

namespace bv {

class TRAMCode_Thread final : public QThread {
public:
    // Frees itself when it ends; create it on the main thread.
    TRAMCode_Thread();

    // Main thread: copies the route and the terminal record (when given); clears the record's
    // pending code download and code-reset flag in the terminal table, closing a pending
    // request other than `updateRequest` as done; then starts the download.
    void StartRequest(qint32 updateRequest, TillStruct* record, const KDMStruct& route);

protected:
    void run() override;

private:
    TillStruct record_{};
    KDMStruct route_;
    qint32 request_ = 0;
};

// Main thread: starts the download for an on-line till of the terminal table.
void StartCodeDownloadThread(qint32 updateRequest, quint16 till, const KDMStruct& route);

} // namespace bv
