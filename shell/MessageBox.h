// The one way the program tells the user something: a modal warning box with an OK button and the
// application's name as caption. Tests swap what it does and record the texts instead.
#pragma once

#include <functional>
#include <string>

void showMessage(const std::string& text);

using MessageHandler = std::function<void(const std::string& text)>;
// Replaces what showMessage does; an empty handler restores the message box. Returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);
