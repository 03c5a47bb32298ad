#pragma once
// The language binding: every user-facing text of the older layer passes through here.
// Translations come from the maker's language library ("Tindravel.dll" in file mode,
// "Sorvelline.dll" in database mode); a missing library, function or translation gives
// the text back unchanged.

#include <QString>
#include <functional>
#include <optional>

namespace bv {

struct LanguageContext {
    std::function<bool()> DatabaseMode;      // which library serves
    std::function<bool()> NewerLayerUp;      // database mode translates only once it is up
    std::function<QString()> LanguageName;   // passed to the library ("English" by default)
    void* MainWindow = nullptr;              // handed to the library as its owner
};

// What the binding asks of the program; set at start-up (file mode, "English" until then).
LanguageContext& Language();

// The translation of `text`, or `text` itself; never fails.
QString LanguageText(const QString& text);

// The file-mode library's language list: "English" / none without the library.
QString GetLanguageFirst();
std::optional<QString> GetLanguageNext();

// Forgets every binding (tests load other libraries between cases).
void ResetLanguageBinding();

} // namespace bv
