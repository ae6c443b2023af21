// The numbered schema migrations of the PostgreSQL storage, applied at start.
#pragma once

class TPgConnection;

// Applies the migrations the database lacks, under a lock so that instances starting
// together migrate once. Throws TStorageError for a database newer than this server.
void ZubalMigratePostgres(TPgConnection& c);
