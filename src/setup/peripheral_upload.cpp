#include "setup/peripheral_upload.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "downloads/terminal_download.h"
#include "downloads/terminal_from_db.h"
#include "links/send_queue.h"
#include "platform/service_registry.h"
#include "setup/frm_tills.h"
#include "setup/frm_update.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QByteArray Head(int port)
{
    QByteArray m(1, 'D');
    m.append(char(quint8(port + 1)));
    return m;
}

const QString& HistoryKey()
{
    static const QString key = QStringLiteral("\\Forms\\frmUpdate\\txtHyperFile\\");
    return key;
}

} // namespace

std::vector<QByteArray> HyperCommMessages(int port, const QString& fileName, const QByteArray& file)
{
    std::vector<QByteArray> messages;
    const QByteArray name = QFileInfo(fileName).fileName().toUpper().toLatin1().left(11);
    for (qsizetype at = 0; at < file.size(); at += kHyperCommChunk) {
        const QByteArray chunk = file.mid(at, kHyperCommChunk);
        const bool more = at + chunk.size() < file.size();
        QByteArray data;
        data.append(char(0x02));
        data.append('P');
        data.append(more ? 'Y' : 'N');
        data.append(QByteArray::number(chunk.size()).rightJustified(3, '0'));
        data.append(name);
        data.append(char(0x1C));
        data.append(chunk);
        data.append(char(0x03));
        quint8 check = 0;
        for (qsizetype i = 1; i < data.size(); ++i)
            check ^= quint8(data[i]);
        data.append(char(check));
        messages.push_back(Head(port) + data);
    }
    return messages;
}

std::vector<QByteArray> PeripheralMessages(int port, const QByteArray& uploadString, const QByteArray& file)
{
    std::vector<QByteArray> messages;
    if (!uploadString.isEmpty())
        messages.push_back(Head(port) + uploadString);
    for (qsizetype at = 0; at < file.size(); at += kPeripheralChunk)
        messages.push_back(Head(port) + file.mid(at, kPeripheralChunk));
    return messages;
}

// ---- The page ----

void TfrmUpdate::PreparePeripheralPage()
{
    const bool was = refreshing_;
    refreshing_ = true;
    if (cbxDeviceType->count() == 0) {
        for (const auto& [text, code] : LocalDeviceKinds())
            if (code != 0)
                cbxDeviceType->addItem(text, code);
        const int kind = RegReadInteger(QStringLiteral("HyperDeviceType"), SystemSettingsKey(), RegistryHive::Machine, 0);
        cbxDeviceType->setCurrentIndex(cbxDeviceType->findData(kind));
        txtHyperConfig->setEnabled(cbxDeviceType->currentData().toInt() != kHyperCommKind);
    }
    if (txtHyperFile->count() == 0) {
        hyperHistory_.clear();
        LoadMRUList(hyperHistory_, HistoryKey(), RegistryHive::User);
        txtHyperFile->addItems(hyperHistory_);
        if (!hyperHistory_.isEmpty())
            txtHyperFile->setCurrentIndex(0);
    }
    refreshing_ = was;
}

void TfrmUpdate::cbxDeviceTypePropertiesEditValueChanged()
{
    if (cbxDeviceType->currentIndex() < 0)
        return;
    const int kind = cbxDeviceType->currentData().toInt();
    txtHyperConfig->setEnabled(kind != kHyperCommKind);
    RegWriteInteger(QStringLiteral("HyperDeviceType"), kind, SystemSettingsKey(), RegistryHive::Machine);
}

void TfrmUpdate::ChooseHyperFile(const QString& path)
{
    if (!hyperHistory_.contains(path)) {
        hyperHistory_.append(path);
        txtHyperFile->addItem(path);
    }
    txtHyperFile->setCurrentText(path);
}

void TfrmUpdate::btnHyperSendClick()
{
    if (cbxDeviceType->currentIndex() < 0) {
        ShowMessageBox(Tr("Please select a device type to update."), Tr("Warning"), MB_OK | MB_ICONWARNING);
        return;
    }
    const int kind = cbxDeviceType->currentData().toInt();
    const bool hyper = kind == kHyperCommKind;
    const QByteArray uploadString = hyper ? QByteArray() : txtHyperConfig->text().toLatin1();
    // A message holds at most 254 data bytes: a longer string is refused here, not by the queue.
    if (uploadString.size() > kPeripheralChunk) {
        ShowMessageBox(Tr("The upload string is longer than 254 characters."), Tr("Warning"), MB_OK | MB_ICONWARNING);
        return;
    }
    auto warn = [hyper] {
        if (hyper)
            ShowMessageBox(Tr("Once the new configuration file is loaded into the hypercom units a terminal update is "
                              "required to enable them for use. \r\n\r\nNote: Loading the configuration file may take a "
                              "few minutes for each terminal, allow ample time for the units to complete their "
                              "configuration uploads before sending out the terminal update."),
                           Tr("Warning"), MB_OK | MB_ICONWARNING);
    };
    const QString path = txtHyperFile->currentText().trimmed();
    if (hyper)
        SetPeripheralFileFolder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(Tr("Cannot open file ") + path, Tr("Error"), MB_OK | MB_ICONERROR);
        warn();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    ITillsOnline* online = Services().Get<ITillsOnline>();
    for (int row : SelectedRows(ggHypercomm)) {
        const quint16 number = quint16(PeripheralRows[size_t(row)].TerminalID);
        KDMStruct entry;
        if (!online || !online->FindOnline(number, entry))
            continue;
        TillStruct record{};
        if (database_) {
            if (!LoadTerminalRecordFromDb("0", number, record, false, nullptr, true))
                continue;
        } else {
            const TillStruct* t = ExistingTerminalRecord(number);
            if (!t)
                continue;
            record = *t;
        }
        const int ports = PrinterKindOfTillType(record.Type);
        for (const TillPortEntry& port : record.Ports) {
            if (port.PortNumber == 0 || port.PortNumber > ports || port.Kind != kind)
                continue;
            std::vector<QByteArray> messages;
            if (hyper) {
                TillPortEntry upload = port;
                upload.Kind = kHyperCommUploadKind;
                SendTerminalPortEntry(number, upload, quint16(port.PortNumber), entry, record.Type);
                messages = HyperCommMessages(port.PortNumber, path, bytes);
            } else {
                messages = PeripheralMessages(port.PortNumber, uploadString, bytes);
            }
            for (const QByteArray& m : messages)
                PushMsgToQueue(19, 0, 0, number, int(m.size()), reinterpret_cast<const quint8*>(m.constData()), &entry,
                               0, record.Type);
        }
    }
    warn();
}

} // namespace bv
