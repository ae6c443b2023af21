// The numbered schema migrations of the PostgreSQL storage, applied at start.
#pragma once

class TPgConnection;

// Applies the migrations the database lacks, under a lock so that instances starting
// together migrate once, up to `upTo` (the newest when 0; a test makes an older database
// with it). Throws TStorageError for a database newer than this server.
void ZubalMigratePostgres(TPgConnection& c, int upTo = 0);
