#include "framework/sql_dialect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <vector>

namespace bv {

namespace {

enum class Kind { Space, Word, Number, String, Ident, Comment, Punct };

struct Token {
    Kind kind;
    QString text;
};

std::vector<Token> Tokenize(const QString& s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        Kind kind = Kind::Punct;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            kind = Kind::Space;
        } else if (c.isLetter() || c == '_' || c == '@' || c == '#') {
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '@' || s[j] == '#' || s[j] == '$'))
                ++j;
            kind = Kind::Word;
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == '.'))
                ++j;
            kind = Kind::Number;
        } else if (c == '\'') {
            // A text literal; '' inside is a quote.
            while (j < n) {
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            kind = Kind::String;
        } else if (c == '[' || c == '"') {
            const QChar close = c == '[' ? QChar(']') : QChar('"');
            while (j < n && s[j] != close)
                ++j;
            if (j < n)
                ++j;
            kind = Kind::Ident;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (j < n && s[j] != '\n')
                ++j;
            kind = Kind::Comment;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            j = s.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            kind = Kind::Comment;
        } else if ((c == '<' || c == '>' || c == '!' || c == '|' || c == ':') && i + 1 < n
                   && (s[i + 1] == '=' || s[i + 1] == '>' || s[i + 1] == '|' || s[i + 1] == ':')) {
            j = i + 2;
        }
        out.push_back({kind, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

bool IsWord(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsPunct(const Token& t, const char* p) { return t.kind == Kind::Punct && t.text == QLatin1String(p); }

// Index of the next token that is not blank or comment, from i on; size() when none.
size_t NextSolid(const std::vector<Token>& t, size_t i)
{
    while (i < t.size() && (t[i].kind == Kind::Space || t[i].kind == Kind::Comment))
        ++i;
    return i;
}

long PrevSolid(const std::vector<Token>& t, long i)
{
    while (i >= 0 && (t[i].kind == Kind::Space || t[i].kind == Kind::Comment))
        --i;
    return i;
}

// The ')' matching the '(' at `open`; size() when unbalanced.
size_t MatchingParen(const std::vector<Token>& t, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (IsPunct(t[i], "("))
            ++depth;
        else if (IsPunct(t[i], ")") && --depth == 0)
            return i;
    }
    return t.size();
}

void Erase(std::vector<Token>& t, size_t from, size_t to) // [from, to)
{
    t.erase(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to));
}

// Drops "(NOLOCK)", "with (nolock)" and the blank before them.
void DropNolock(std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (!IsPunct(t[i], "("))
            continue;
        const size_t w = NextSolid(t, i + 1);
        if (w >= t.size() || !IsWord(t[w], "nolock"))
            continue;
        const size_t close = NextSolid(t, w + 1);
        if (close >= t.size() || !IsPunct(t[close], ")"))
            continue;
        size_t from = i;
        long p = PrevSolid(t, static_cast<long>(i) - 1);
        if (p >= 0 && IsWord(t[p], "with"))
            from = static_cast<size_t>(p);
        while (from > 0 && t[from - 1].kind == Kind::Space)
            --from;
        // Keep one blank when something follows on the same line.
        const bool keepBlank = from < i && close + 1 < t.size() && t[close + 1].kind != Kind::Space;
        Erase(t, from, close + 1);
        if (keepBlank)
            t.insert(t.begin() + static_cast<long>(from), Token{Kind::Space, " "});
        i = from;
    }
}

// "select [distinct] top n ..." -> "select [distinct] ... LIMIT n", at the end of the
// statement or of the bracketed sub-select it heads.
void TopToLimit(std::vector<Token>& t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (!IsWord(t[i], "select"))
            continue;
        size_t k = NextSolid(t, i + 1);
        if (k < t.size() && IsWord(t[k], "distinct"))
            k = NextSolid(t, k + 1);
        if (k >= t.size() || !IsWord(t[k], "top"))
            continue;
        const size_t num = NextSolid(t, k + 1);
        if (num >= t.size() || t[num].kind != Kind::Number)
            continue;
        const QString count = t[num].text;
        size_t after = num + 1;
        if (after < t.size() && t[after].kind == Kind::Space)
            ++after;
        Erase(t, k, after);
        int depth = 0;
        size_t end = k;
        for (; end < t.size(); ++end) {
            if (IsPunct(t[end], "("))
                ++depth;
            else if (IsPunct(t[end], ")") && depth-- == 0)
                break;
            else if (IsPunct(t[end], ";") && depth == 0)
                break;
        }
        size_t at = end;
        while (at > k && t[at - 1].kind == Kind::Space)
            --at;
        t.insert(t.begin() + static_cast<long>(at), Token{Kind::Word, " LIMIT " + count});
    }
}

} // namespace

const SqlDialect& SqlDialect::For(TDatabaseEngine engine)
{
    static const SqlDialect sqlite(TDatabaseEngine::SQLite);
    static const SqlDialect pgsql(TDatabaseEngine::PostgreSQL);
    return engine == TDatabaseEngine::PostgreSQL ? pgsql : sqlite;
}

QString SqlDialect::Now() const
{
    return IsPostgreSQL() ? QStringLiteral("LOCALTIMESTAMP")
                          : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
}

QString SqlDialect::Greatest(const QString& a, const QString& b) const
{
    return (IsPostgreSQL() ? QStringLiteral("GREATEST(") : QStringLiteral("MAX(")) + a + ", " + b + ")";
}

QString SqlDialect::Render(const QString& sql) const
{
    std::vector<Token> t = Tokenize(sql);
    DropNolock(t);
    TopToLimit(t);
    for (size_t i = 0; i < t.size(); ++i) {
        Token& tok = t[i];
        if (tok.kind == Kind::Ident && tok.text.startsWith('[')) {
            QString name = tok.text.mid(1, tok.text.size() - 2);
            tok.text = '"' + (IsPostgreSQL() ? name.toLower() : name) + '"';
            continue;
        }
        if (tok.kind == Kind::Punct && tok.text == "+") {
            const long p = PrevSolid(t, static_cast<long>(i) - 1);
            const size_t nx = NextSolid(t, i + 1);
            if ((p >= 0 && t[p].kind == Kind::String) || (nx < t.size() && t[nx].kind == Kind::String))
                tok.text = "||";
            continue;
        }
        if (tok.kind != Kind::Word)
            continue;
        const size_t nx = NextSolid(t, i + 1);
        const bool call = nx < t.size() && IsPunct(t[nx], "(");
        if (IsWord(tok, "dbo") && i + 1 < t.size() && IsPunct(t[i + 1], ".")) {
            Erase(t, i, i + 2);
            --i;
        } else if (call && IsWord(tok, "isnull")) {
            tok.text = "COALESCE";
        } else if (call && IsWord(tok, "getdate")) {
            const size_t close = NextSolid(t, nx + 1);
            if (close < t.size() && IsPunct(t[close], ")")) {
                tok.text = Now();
                Erase(t, i + 1, close + 1);
            }
        } else if (call && IsWord(tok, "len")) {
            tok.text = "length";
        } else if (!IsPostgreSQL() && call && IsWord(tok, "substring")) {
            tok.text = "substr";
        } else if (!IsPostgreSQL() && call && (IsWord(tok, "right") || IsWord(tok, "left"))) {
            // Keywords of SQLite's joins; the functions are ours under another name.
            tok.text = "bv_" + tok.text.toLower();
        } else if (IsPostgreSQL() && IsWord(tok, "like")) {
            tok.text = "ILIKE";
        } else if (IsPostgreSQL() && call && IsWord(tok, "round")) {
            const size_t close = MatchingParen(t, nx);
            int depth = 0;
            size_t comma = close;
            for (size_t k = nx + 1; k < close; ++k) {
                if (IsPunct(t[k], "("))
                    ++depth;
                else if (IsPunct(t[k], ")"))
                    --depth;
                else if (depth == 0 && IsPunct(t[k], ",")) {
                    comma = k;
                    break;
                }
            }
            if (comma < close) {
                t.insert(t.begin() + static_cast<long>(comma), Token{Kind::Word, " AS numeric)"});
                t.insert(t.begin() + static_cast<long>(nx) + 1, Token{Kind::Word, "CAST("});
            }
        }
    }
    QString out;
    for (const Token& tok : t)
        out += tok.text;
    return out;
}

bool SqlDialect::IsLockError(const QSqlError& error) const
{
    if (error.type() == QSqlError::NoError)
        return false;
    const QString text = error.text();
    if (text.contains("locked", Qt::CaseInsensitive) || text.contains("hstmt", Qt::CaseInsensitive))
        return true;
    const QString code = error.nativeErrorCode();
    if (IsPostgreSQL())
        return code == "55P03" || code == "40P01" || code == "40001";
    bool ok = false;
    const int value = code.toInt(&ok);
    return ok && ((value & 0xff) == 5 || (value & 0xff) == 6); // SQLITE_BUSY, SQLITE_LOCKED
}

bool SqlDialect::IsPrimaryKeyClash(const QSqlError& error) const
{
    if (error.type() == QSqlError::NoError)
        return false;
    const QString text = error.text();
    if (text.contains("Violation of PRIMARY KEY constraint"))
        return true;
    const QString code = error.nativeErrorCode();
    if (IsPostgreSQL())
        return code == "23505" && text.contains("_pkey");
    // SQLITE_CONSTRAINT_PRIMARYKEY; a clash on a rowid key is reported that way too.
    return code == "1555";
}

bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    return re.match(name).hasMatch();
}

} // namespace bv
