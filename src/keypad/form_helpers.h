#pragma once
// Small helpers the designer's source files share: translated texts and named controls.

#include "core/message_box.h"

#include <QString>

namespace bv::keypad_form {

inline QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace bv::keypad_form
