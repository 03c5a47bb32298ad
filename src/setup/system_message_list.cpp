// The priority-message list of the system settings dialog: loaded from the local store's
// "ExceptionTypes" when its page is first shown, edited in memory, written back at OK.

#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

constexpr char kStore[] = "Kestrum32DB";

} // namespace

QWidget* TfrmSystem::BuildMessageList(QWidget* content)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    ggUDM = new TcxGrid(page);
    ggUDM->setObjectName(QStringLiteral("ggUDM"));
    left->addWidget(ggUDM, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(Tr("Add"), page);
    add->setObjectName(QStringLiteral("JvXPButton13"));
    auto* del = new QPushButton(Tr("Delete"), page);
    del->setObjectName(QStringLiteral("JvXPButton15"));
    for (QPushButton* b : {add, del}) {
        b->setEnabled(!viewOnly_);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 2);
    layout->addWidget(content, 3);
    connect(add, &QPushButton::clicked, this, [this] { AddMessage(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteMessage(); });
    return page;
}

TfrmSystem::TPriorityMessage* TfrmSystem::FocusedMessage() const
{
    const int row = FocusedIndex(messageDirector_.get());
    return row >= 0 && row < MessageRowCount() ? messageRows_[size_t(row)] : nullptr;
}

void TfrmSystem::LoadMessageList()
{
    if (messageDirector_)
        return;
    if (!messagesLoaded_) {
        messagesLoaded_ = true;
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(kStore), false);
        QSqlQuery q(db);
        if (!db.isOpen() || !q.exec(QStringLiteral("SELECT ID, Name, Path, Msg, Type, PagerPort, Pager, PrinterTill, "
                                                   "PrinterPort FROM ExceptionTypes ORDER BY ID")))
            LogActivity(QStringLiteral("System Setup: the priority messages could not be read: ") + q.lastError().text());
        while (q.next()) {
            auto m = std::make_unique<TPriorityMessage>();
            m->ID = m->StoredID = quint16(q.value(0).toUInt());
            m->Description = q.value(1).toString().left(254);
            m->Application = q.value(2).toString().left(255);
            m->Message = q.value(3).toString().left(254);
            m->Action = q.value(4).toInt();
            m->PagerPort = q.value(5).toInt();
            m->PagerInit = q.value(6).toString().left(255);
            m->Terminal = q.value(7).toInt();
            m->Port = q.value(8).toInt();
            if (m->ID != 0) {
                messageRows_.push_back(m.get());
                messages_.push_back(std::move(m));
            }
        }
    }
    messageDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggUDM, true);
    TDevExQuantumGridDirector& d = *messageDirector_;
    d.AddFieldInteger(QStringLiteral("ggUDM_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggUDM_Description"), Tr("Description"), 160, {}, 254);
    for (const char* field : {"ggUDM_ID", "ggUDM_Description"})
        d.SetFieldEditable(QLatin1String(field), !viewOnly_, false);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= MessageRowCount())
                return 0;
            const TPriorityMessage& m = *messageRows_[size_t(row)];
            return messageDirector_->FieldNameByIndex(col) == QLatin1String("ggUDM_ID") ? QVariant(m.ID)
                                                                                       : QVariant(m.Description);
        },
        [this] { return MessageRowCount(); });
    d.AssignDataUpdate([this](int row, int col, const QVariant& value) {
        if (row < 0 || row >= MessageRowCount())
            return;
        TPriorityMessage& m = *messageRows_[size_t(row)];
        if (messageDirector_->FieldNameByIndex(col) == QLatin1String("ggUDM_ID")) {
            bool number = false;
            const uint id = value.toUInt(&number);
            if (!number || id == 0 || id > 0xFFFF || id == m.ID)
                return;
            for (const auto& other : messages_)
                if (other->ID == id)
                    return;
            m.ID = quint16(id);
            m.Changed = true;
        } else {
            const QString text = value.toString().left(254);
            if (text == m.Description)
                return;
            m.Description = text;
            m.Changed = true;
        }
        messageDirector_->RefreshGrid();
    });
    d.SetOptionAutoWidth(true);
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.RefreshGrid();
    d.ApplyFieldSorted(QStringLiteral("ggUDM_ID"), true);
    const QString key = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggUDMList\\");
    d.LoadFromRegistry(key);
    LoadGridListSelection(d, MessageRowCount(), QStringLiteral("\\Forms\\frmSystem\\ggUDMList\\"), RegistryHive::User);
    if (!FocusedMessage() && MessageRowCount() > 0)
        FocusGridCell(d, 0, true);
    shownMessage_ = FocusedMessage();
    ShowMessageRecord(shownMessage_);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        StoreMessageEditors(shownMessage_);
        shownMessage_ = FocusedMessage();
        ShowMessageRecord(shownMessage_);
    });
}

void TfrmSystem::AddMessage()
{
    if (viewOnly_ || !messageDirector_)
        return;
    quint16 id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& m : messages_)
            taken = taken || m->ID == id;
        if (!taken)
            break;
        if (id == 0xFFFF)
            return;
    }
    auto m = std::make_unique<TPriorityMessage>();
    m->ID = id;
    m->Description = Tr("Message") + QLatin1Char(' ') + QString::number(id);
    m->Changed = true;
    messageRows_.push_back(m.get());
    messages_.push_back(std::move(m));
    messageDirector_->RefreshGrid();
    FocusGridCell(*messageDirector_, MessageRowCount() - 1, true);
}

void TfrmSystem::DeleteMessage()
{
    const int row = FocusedIndex(messageDirector_.get());
    if (viewOnly_ || row < 0 || row >= MessageRowCount())
        return;
    TPriorityMessage* m = messageRows_[size_t(row)];
    if (m == shownMessage_)
        shownMessage_ = nullptr;
    messageRows_.erase(messageRows_.begin() + row);
    m->ID = 0;
    m->Changed = true;
    messageDirector_->RefreshGrid();
}

bool TfrmSystem::SaveMessages(QString& error)
{
    if (!messagesLoaded_)
        return true;
    StoreMessageEditors(FocusedMessage());
    bool any = false;
    for (const auto& m : messages_)
        any = any || m->Changed;
    if (!any)
        return true;
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kStore), false);
    if (!db.isOpen() || !db.transaction()) {
        error = QStringLiteral("ExceptionTypes: ") + db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    const auto run = [&](const QString& sql, const QVariantList& values) {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    };
    bool ok = true;
    for (const auto& m : messages_) {
        if (!ok)
            break;
        if (!m->Changed)
            continue;
        // A deleted or renumbered message leaves its old row.
        if (m->StoredID != 0 && m->StoredID != m->ID)
            ok = run(QStringLiteral("DELETE FROM ExceptionTypes WHERE ID = ?"), {m->StoredID});
        if (!ok || m->ID == 0)
            continue;
        const QVariantList values{m->Description, m->Application, m->Message, m->Action, m->PagerPort,
                                  m->PagerInit,   m->Terminal,    m->Port,    m->ID};
        ok = run(QStringLiteral("UPDATE ExceptionTypes SET Name = ?, Path = ?, Msg = ?, Type = ?, PagerPort = ?, "
                                "Pager = ?, PrinterTill = ?, PrinterPort = ? WHERE ID = ?"),
                 values);
        if (ok && q.numRowsAffected() == 0)
            ok = run(QStringLiteral("INSERT INTO ExceptionTypes (Name, Path, Msg, Type, PagerPort, Pager, PrinterTill, "
                                    "PrinterPort, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
    }
    if (!ok || !db.commit()) {
        error = QStringLiteral("ExceptionTypes: ") + q.lastError().text();
        db.rollback();
        return false;
    }
    for (const auto& m : messages_) {
        m->StoredID = m->ID;
        m->Changed = false;
    }
    return true;
}

} // namespace bv
