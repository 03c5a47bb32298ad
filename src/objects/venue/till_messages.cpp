#include "objects/venue/till_messages.h"

#include "framework/bo_sql.h"

namespace bv {

// ---- Prompts

const TDeclaration<TTillPrompt>& TTillPrompt::Declaration()
{
    static const auto d = [] {
        using P = TTillPrompt;
        TDeclaration<P> d("tblTillPrompt");
        d.Reference = true;
        d.Integer("LogicalID", &P::LogicalID)
            .Text("Description", &P::Description)
            .Text("Definition", &P::Definition)
            .Text("DefaultDefinition", &P::DefaultDefinition);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltTillPrompt, TTillPrompt>& TfltTillPrompt::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltTillPrompt, TTillPrompt> d;
        d.IDList("LogicalID", &TfltTillPrompt::LogicalIDList, [](const TTillPrompt& p) { return p.LogicalID; });
        return d;
    }();
    return d;
}

TTillPrompt* TmgrTillPrompt::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TTillPrompt& p) { return p.LogicalID == logicalID; });
}

// ---- Priority message actions

const TDeclaration<TTillPriorityMessageAction>& TTillPriorityMessageAction::Declaration()
{
    static const auto d = [] {
        using A = TTillPriorityMessageAction;
        TDeclaration<A> d("tblTillPriorityMessageAction");
        d.Reference = true;
        d.Text("Description", &A::Description)
            .Boolean("NeedTill", &A::NeedTill)
            .Boolean("NeedPort", &A::NeedPort)
            .Boolean("NeedExe", &A::NeedExe)
            .Boolean("NeedStringData", &A::NeedStringData);
        return d;
    }();
    return d;
}

TTillPriorityMessageAction::TTillPriorityMessageAction() { ReferenceList = &TillPriorityMessageActionRef(); }

QString TTillPriorityMessageAction::DisplayString() const
{
    return ID == 0 ? QStringLiteral("No Action") : Description;
}

TmgrTillPriorityMessageAction& TillPriorityMessageActionRef()
{
    static auto* list = [] {
        auto* l = new TmgrTillPriorityMessageAction; // lives to the end of the program
        l->SetAsReference();
        return l;
    }();
    return *list;
}

// ---- Priority messages

const TDeclaration<TTillPriorityMessage>& TTillPriorityMessage::Declaration()
{
    static const auto d = [] {
        using M = TTillPriorityMessage;
        TDeclaration<M> d("tblTillPriorityMessage");
        d.Reference = true;
        d.Integer("LogicalID", &M::LogicalID, cfKey | cfUnique)
            .Text("Description", &M::Description, cfUnique)
            .Object("TillPriorityMessageActionID", &M::Action, cfEager)
            .Object("TillID", &M::Till, cfEager)
            .Integer("PortNumber", &M::PortNumber)
            .Text("StringData", &M::StringData)
            .Text("Message", &M::Message);
        return d;
    }();
    return d;
}

TTillPriorityMessage::TTillPriorityMessage() { ReferenceList = &TillPriorityMessageRef(); }

TTillPriorityMessage* TmgrTillPriorityMessage::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TTillPriorityMessage& m) { return m.LogicalID == logicalID; });
}

TmgrTillPriorityMessage& TillPriorityMessageRef()
{
    static auto* list = [] {
        auto* l = new TmgrTillPriorityMessage; // lives to the end of the program
        l->SetAsReference();
        return l;
    }();
    return *list;
}

bool TillPriorityMessageDescriptionExists(int id, const QString& description)
{
    return Exists<TTillPriorityMessage>(id, QStringLiteral("Description"), description);
}

bool TillPriorityMessageLogicalIDExists(int id, int logicalID)
{
    return Exists<TTillPriorityMessage>(id, QStringLiteral("LogicalID"), logicalID);
}

// ---- Message queue

const TDeclaration<TTillMessageQueue>& TTillMessageQueue::Declaration()
{
    static const auto d = [] {
        using Q = TTillMessageQueue;
        TDeclaration<Q> d("tblTillMessageQueue");
        d.Order = {QStringLiteral("  order by OrderID  ")};
        d.Integer("TillLogicalID", &Q::TillLogicalID)
            .Bytes("MessageString", &Q::MessageString, cfSelectOnly)
            .Integer("OrderID", &Q::OrderID)
            .Integer("ProfileID", &Q::ProfileID)
            .DateTime("MessageDate", &Q::MessageDate);
        return d;
    }();
    return d;
}

bool TTillMessageQueue::Save()
{
    const bool removed = IsRemoved();
    const bool saved = TDeclaredObject::Save();
    if (!removed && ID != 0)
        BoExecute(QStringLiteral("TTillMessageQueue.Save"),
                  BoSql{QStringLiteral("UPDATE tblTillMessageQueue set MessageString = ?  where ID = ?")}
                      .Bind(MessageString.isNull() ? QByteArray("") : MessageString)
                      .Bind(ID));
    return saved;
}

const TFilterDeclaration<TfltTillMessageQueue, TTillMessageQueue>& TfltTillMessageQueue::Criteria()
{
    static const auto d = [] {
        using F = TfltTillMessageQueue;
        TFilterDeclaration<F, TTillMessageQueue> d;
        d.Equal("TillLogicalID", &F::TillLogicalID, [](const TTillMessageQueue& q) { return q.TillLogicalID; })
            .Equal("OrderID", &F::OrderID, [](const TTillMessageQueue& q) { return q.OrderID; })
            .Equal("ProfileID", &F::ProfileID, [](const TTillMessageQueue& q) { return q.ProfileID; });
        return d;
    }();
    return d;
}

// ---- Text messages

const TDeclaration<TTextMessage>& TTextMessage::Declaration()
{
    static const auto d = [] {
        using T = TTextMessage;
        TDeclaration<T> d("tblTextMessage");
        d.AuditKind = TDeleteKind::IsDeleted; // written only if the audit flag were set; it is not
        d.Text("Description", &T::Description, cfUnique)
            .Text("TextMessage", &T::TextMessage)
            .Integer("OrganizationID", &T::OrganizationID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltTextMessage, TTextMessage>& TfltTextMessage::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltTextMessage, TTextMessage> d;
        d.Add({[](const TfltTextMessage& f) { return f.OrganizationID != 0; },
               [](const TfltTextMessage& f, BoSql& sql) {
                   sql.Add(QStringLiteral("  ( ( OrganizationID = ? ) OR ( OrganizationID = 0 ) ) "), f.OrganizationID);
               },
               [](const TfltTextMessage& f, const TTextMessage& m) {
                   return m.OrganizationID == f.OrganizationID || m.OrganizationID == 0;
               }});
        return d;
    }();
    return d;
}

TTextMessage* TmgrTextMessage::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TTextMessage& m) { return m.Description == description; });
}

bool TextMessageNameExists(int id, const QString& description)
{
    return Exists<TTextMessage>(id, QStringLiteral("Description"), description);
}

} // namespace bv
