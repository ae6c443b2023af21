// The SQLite schema as numbered migrations, applied in order at start: a database made by
// an older server is brought up to date, one made by a newer one is refused.
#pragma once

class TSqliteDb;

// Applies every migration the database has not had yet, each in its own transaction, up to
// `upTo` (the newest when 0; a test makes an older database with it). Throws TStorageError
// when the database is newer than this server.
void ZubalMigrateSqlite(TSqliteDb& db, int upTo = 0);
