#pragma once
// Texts to and from tills: prompts, priority messages and their actions, the message queue
// waiting for a till, and an organisation's named text messages.

#include "objects/declared.h"
#include "objects/venue/till.h"

namespace bv {

// ---- TTillPromptUnit

class TTillPrompt : public TDeclaredObject<TTillPrompt> {
public:
    static const TDeclaration<TTillPrompt>& Declaration();
    QString DisplayString() const override { return Description; }
    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }

    int LogicalID = 0;
    QString Description;
    QString Definition;
    QString DefaultDefinition;
};

class TfltTillPrompt : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTillPrompt, TTillPrompt>& Criteria();
    void Clear() override { LogicalIDList.clear(); }
    QString LogicalIDList;
};

class TmgrTillPrompt : public TDeclaredManager<TTillPrompt, TfltTillPrompt> {
public:
    TTillPrompt* ObjectByLogicalID(int logicalID);
};

// ---- TTillPriorityMessageActionUnit

class TTillPriorityMessageAction : public TDeclaredObject<TTillPriorityMessageAction> {
public:
    static const TDeclaration<TTillPriorityMessageAction>& Declaration();
    TTillPriorityMessageAction();
    QString DisplayString() const override;

    QString Description;
    bool NeedTill = false, NeedPort = false, NeedExe = false, NeedStringData = false;
};

class TmgrTillPriorityMessageAction : public TDeclaredManager<TTillPriorityMessageAction> {};
TmgrTillPriorityMessageAction& TillPriorityMessageActionRef();

// ---- TTillPriorityMessageUnit

class TTillPriorityMessage : public TDeclaredObject<TTillPriorityMessage> {
public:
    static const TDeclaration<TTillPriorityMessage>& Declaration();
    TTillPriorityMessage();
    QString DisplayString() const override { return Description; }

    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TTillPriorityMessageAction> Action = std::make_unique<TTillPriorityMessageAction>();
    std::unique_ptr<TTill> Till = std::make_unique<TTill>();
    int PortNumber = 0;
    QString StringData;
    QString Message;
};

class TmgrTillPriorityMessage : public TDeclaredManager<TTillPriorityMessage> {
public:
    TTillPriorityMessage* ObjectByLogicalID(int logicalID);
};
TmgrTillPriorityMessage& TillPriorityMessageRef();

bool TillPriorityMessageDescriptionExists(int id, const QString& description);
bool TillPriorityMessageLogicalIDExists(int id, int logicalID);

// ---- TTillMessageQueueUnit

class TTillMessageQueue : public TDeclaredObject<TTillMessageQueue> {
public:
    static const TDeclaration<TTillMessageQueue>& Declaration();
    QString DisplayString() const override { return QString::fromLatin1(MessageString); }
    // The base save without the message, then the message's bytes bound as a binary value.
    bool Save() override;

    int TillLogicalID = 0;
    QByteArray MessageString; // any bytes
    int OrderID = 0;
    int ProfileID = 0;
    QDateTime MessageDate;
};

class TfltTillMessageQueue : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTillMessageQueue, TTillMessageQueue>& Criteria();
    void Clear() override { TillLogicalID = OrderID = ProfileID = 0; }
    int TillLogicalID = 0, OrderID = 0, ProfileID = 0;
};

class TmgrTillMessageQueue : public TDeclaredManager<TTillMessageQueue, TfltTillMessageQueue> {};

// ---- TTextMessageUnit

class TTextMessage : public TDeclaredObject<TTextMessage> {
public:
    static const TDeclaration<TTextMessage>& Declaration();
    QString DisplayString() const override { return Description; }

    QString Description;
    QString TextMessage;
    int OrganizationID = 0;
};

class TfltTextMessage : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTextMessage, TTextMessage>& Criteria();
    void Clear() override { OrganizationID = 0; }
    // The organisation's messages and those of no organisation; 0 = any.
    int OrganizationID = 0;
};

class TmgrTextMessage : public TDeclaredManager<TTextMessage, TfltTextMessage> {
public:
    TTextMessage* ObjectByDescription(const QString& description);
};

bool TextMessageNameExists(int id, const QString& description);

} // namespace bv
