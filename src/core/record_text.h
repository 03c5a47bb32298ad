#pragma once
// Default names written into new records ("Location 3", "Port 1") use the translated
// word. The translator belongs to a higher layer; it registers itself here at start-up.

#include <QString>
#include <functional>

namespace bv {

// The translated form of `word`; the word itself until a translator is registered.
QString RecordWord(const QString& word);
void SetRecordTranslator(std::function<QString(const QString&)> translator);

// "%.13s %hu": the word cut to 13 characters, a blank and the number.
QString NumberedName(const QString& word, unsigned number, int cut = 13);

} // namespace bv
