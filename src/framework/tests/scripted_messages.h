#pragma once
// Installs a scripted platform message service for the life of the object, so tests see every box.

#include "platform/message_service.h"

#include <memory>

namespace bv::test {

struct ScriptedMessages {
    ScriptedMessages() : service(std::make_shared<ScriptedMessageService>()), previous(SetMessageService(service)) {}
    ~ScriptedMessages() { SetMessageService(previous); }
    std::shared_ptr<ScriptedMessageService> service;
    std::shared_ptr<MessageService> previous;
};

} // namespace bv::test
