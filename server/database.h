#pragma once

#include "jsonschema.h"
#include "zrsvr_export.h"
#include "recordset/recordset.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zr::server {

/// One open database of the reference server, chosen by server name:
///   ""                          the embedded default: an SQLite file, by default
///                               <data folder>/Zerith/zrrequirements.db, or the
///                               file named by the environment variable
///                               ZRREQ_DATABASE; created with the schema and the
///                               sample department when the file is new (missing,
///                               empty, or a database without any table);
///   "sqlite:///path/file.db"    an SQLite file (created the same way);
///   "postgresql://user[:password]@host[:port]/dbname"
///                               a PostgreSQL database (its schema is made by
///                               initialize(), e.g. through `zrreq init-db`).
/// Anything else, or a server that cannot be reached, throws ZrError 462; a
/// refused login ErrAuthentication, a missing PostgreSQL database
/// ErrNoSuchDatabase, a file that is no database or a folder ErrNotADatabase,
/// an SQLite file with other tables ErrNoRequirementTables. A database locked
/// by another program is waited for LockWaitSeconds, then ErrDatabaseBusy.
/// No message carries a password.
/// SQL that differs between SQLite and PostgreSQL is written here and nowhere else.
class ZRSVR_EXPORT Database
{
public:
    /// How long a statement waits for another program's lock before ErrDatabaseBusy.
    static constexpr int LockWaitSeconds = 5;

    enum class Opening {
        Use,        ///< a new SQLite file gets the schema and the sample; others must hold the tables
                    ///< of this version's schema
        Initialize  ///< the caller calls initialize() or upgrade() next: nothing is checked or created
    };
    /// The database of `serverName` for the calling thread, opened once and shared.
    static std::shared_ptr<Database> open(const QString &serverName, Opening opening = Opening::Use);
    /// Closes every database this thread opened (tests switch files with it).
    static void closeAll();
    /// Whether open() on this thread gives a new SQLite file the schema and
    /// the sample (true by default). A command that only reads turns it off:
    /// a missing file is then ErrNoSuchDatabase, an empty one ErrNoRequirementTables.
    static void setCreatesNew(bool creates);
    /// The file the embedded default uses.
    static QString defaultFilePath();

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString serverName() const { return m_serverName; }
    /// The file, or the server address without its password, for messages.
    QString displayName() const { return m_displayName; }
    SqlDialect dialect() const { return m_schema.dialect(); }
    const JsonSchema &schema() const { return m_schema; }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_connectionName, false); }

    /// The description of a table or view the server serves; throws
    /// ErrUnknownTable with `source` for any other name.
    const SchemaTable &knownTable(const QString &name, const QString &source) const;

    /// Drops every table of the schema and creates them again, with the
    /// sample department when `withSample` is true, in one transaction. On
    /// PostgreSQL it makes the roles too (see Roles), named with `rolePrefix`
    /// (empty: the database's own, or Roles::defaultPrefix() for a new one).
    void initialize(bool withSample, const QString &rolePrefix = QString());
    /// The tables and "table.column"s of the schema the database lacks: empty
    /// when it is up to date, every table when it holds none of them; on
    /// PostgreSQL also "zr_may_edit" when it lacks the roles.
    QStringList missingFromSchema();
    /// Brings a database made by an earlier version up to date in one
    /// transaction, keeping every row: the tables and columns it lacks are
    /// added, its indexes and views made again. Returns what was missing.
    /// Throws ErrNoRequirementTables for a database without the requirement tables.
    /// On PostgreSQL the roles are made again as initialize() makes them.
    QStringList upgrade(const QString &rolePrefix = QString());
    /// The tables of the schema that hold rows, with their number of rows.
    QList<QPair<QString, qint64>> heldRows();

    /// Called with the text of every statement before it goes to a database.
    using StatementObserver = std::function<void(const QString &sql)>;
    /// Installs `observer` for the calling thread (an empty one removes it)
    /// and returns the one it replaces. Audits and tests see with it exactly
    /// what reaches the database.
    static StatementObserver setStatementObserver(StatementObserver observer);

    /// Runs one statement with bound values; prepared statements are reused.
    /// Throws ErrDatabase with `source` on failure.
    QSqlQuery &exec(const QString &sql, const QVariantList &values, const QString &source);
    /// The values of the first row `sql` reads, or an empty list when it reads none.
    QVariantList firstRow(const QString &sql, const QVariantList &values, const QString &source);
    /// Runs one statement that writes (INSERT, UPDATE, DELETE) with bound
    /// values and returns the number of rows it changed. Throws as exec().
    qint64 write(const QString &sql, const QVariantList &values, const QString &source);
    /// Adds rows to `table` on PostgreSQL with COPY: `values` holds them one after the other,
    /// one value per column of `columns` (nulls as nulls). Throws ErrDatabase as write() does.
    void copyRows(const QString &table, const QStringList &columns, const QVariantList &values,
                  const QString &source);
    /// Runs one statement without parameters and without preparing it
    /// (transaction control, locks, DDL).
    void execControl(const QString &sql, const QString &source);
    /// The database user of this connection on PostgreSQL (session_user), which the database
    /// writes as the saver of every version; empty on SQLite.
    QString sessionUser(const QString &source);
    /// The same for a statement that returns rows (a cursor's FETCH): the
    /// query is positioned before its first row.
    QSqlQuery execUnprepared(const QString &sql, const QString &source);
    /// Prepares `sql` with `values` bound on the SQLite connection, for a
    /// reader that steps it itself; the caller finalizes the statement.
    /// Throws ErrDatabase with `source` when SQLite refuses it.
    sqlite3_stmt *prepareSqlite(const QString &sql, const QVariantList &values, const QString &source);
    /// Locks `table` against other writers until the transaction ends, so
    /// that new ids can be handed out from MAX(id) (SQLite's writer lock does
    /// that already).
    void lockForNewIds(const QString &table, const QString &source);
    /// True when `table` exists in the database (found once, remembered).
    bool hasTable(const QString &table);
    /// `select` (one table) made to lock the rows it reads against other
    /// writers until the transaction ends, where the database locks rows
    /// (SQLite's write transaction already excludes every other writer).
    QString lockingRead(const QString &select) const;
    /// Runs a script of statements separated by ";" (quotes and comments respected).
    void runScript(const QString &script, const QString &source);

    /// Rows of `table` (the given columns, or all) matching a filter already
    /// bound by parseFilter, as an unmodified Recordset positioned on the first row.
    Recordset select(const SchemaTable &table, const QStringList &columns, const QString &whereSql,
                     const QVariantList &values, const QString &orderBy, const QString &source);
    /// Recordset fields for columns of a described table.
    static QList<Field> fieldsFor(const SchemaTable &table, const QStringList &columns = {});
    /// Fills a new Recordset with `fields` from every row of `query`.
    static Recordset fetch(QSqlQuery &query, const QList<Field> &fields, const QList<SqlType> &types);

    /// A transaction scope. Read scopes are read-only; a scope opened while
    /// another is open joins it (look-ups batched in one call share it).
    /// A write scope rolls back unless commit() was called.
    class ZRSVR_EXPORT Transaction
    {
    public:
        enum Kind { Read, Write };
        Transaction(Database &db, Kind kind, const QString &source);
        ~Transaction();
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        Database &m_db;
        QString m_source;
        Kind m_kind = Read;
        bool m_outer = false;
        bool m_done = false;
    };

private:
    Database(const QString &displayName, const QString &serverName, const QString &connectionName,
             SqlDialect dialect);
    // Gives a new SQLite file the schema and the sample; refuses a database with other
    // tables, and one an earlier version made (ErrSchemaOutdated).
    void createIfNew();
    // The columns of each table the database has, by lower-case name.
    QHash<QString, QSet<QString>> tableColumns();
    // initialize() inside the caller's write transaction.
    void createSchema(bool withSample);
    // Throws the error a failed statement deserves: busy, not a database, or refused.
    [[noreturn]] void throwRefused(const QString &source, const QSqlError &error) const;
    // Finalises the statements and closes the connection; Qt's connection
    // list must still exist, so the application's exit calls it before its own.
    void releaseConnection();
    static void releaseAllAtExit();
    Recordset selectSqlite(const QString &sql, const QVariantList &values, const QList<Field> &fields,
                           const QList<SqlType> &types, const QString &source);
    void finalizeSqliteStatements();
    sqlite3 *sqliteHandle(const QString &source) const;
    sqlite3_stmt *sqliteStatement(const QString &sql, const QVariantList &values, const QString &source);

    // Makes the database write the saver of a version (PostgreSQL); nothing on SQLite.
    void installSaverRule(const QString &source);

    QString m_displayName;
    QString m_sessionUser;
    QString m_serverName;
    QString m_connectionName;
    JsonSchema m_schema;
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, void *> m_sqliteStatements;  // sqlite3_stmt of the fast read path
    QSet<QString> m_tables;                     // tables known to exist, lower case
    int m_depth = 0;
};

/// Splits an SQL script into statements (";" outside quotes and $$ bodies, "--" comments outside
/// bodies dropped).
ZRSVR_EXPORT QStringList SplitSqlScript(const QString &script);

} // namespace zr::server
