#include "schema_migrations.h"

const std::vector<std::vector<const char *>> &schemaMigrations() {
  static const std::vector<std::vector<const char *>> migrations = {
      // 1: users, device sessions, messages, dialogs.
      {
          // The account key itself is never stored, only its SHA-256.
          "CREATE TABLE users ("
          " id INTEGER PRIMARY KEY AUTOINCREMENT,"
          " account_key_hash TEXT NOT NULL UNIQUE,"
          " username TEXT,"
          " username_lower TEXT UNIQUE,"
          " first_name TEXT,"
          " last_name TEXT,"
          " search_text TEXT NOT NULL DEFAULT '',"
          " avatar_file TEXT,"
          " has_profile INTEGER NOT NULL DEFAULT 0,"
          " show_online_status INTEGER NOT NULL DEFAULT 1,"
          " last_seen_at TEXT,"
          " created_at TEXT NOT NULL)",
          "CREATE TABLE sessions ("
          " user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
          " session_id TEXT NOT NULL,"
          " device_label TEXT NOT NULL,"
          " platform TEXT NOT NULL,"
          " app_name TEXT NOT NULL,"
          " created_at TEXT NOT NULL,"
          " last_active_at TEXT NOT NULL,"
          " PRIMARY KEY (user_id, session_id))",
          // pair_lo/pair_hi name the conversation whichever way a message goes.
          "CREATE TABLE messages ("
          " id INTEGER PRIMARY KEY AUTOINCREMENT,"
          " sender_id INTEGER NOT NULL REFERENCES users(id),"
          " receiver_id INTEGER NOT NULL REFERENCES users(id),"
          " pair_lo INTEGER NOT NULL,"
          " pair_hi INTEGER NOT NULL,"
          " message_type TEXT NOT NULL,"
          " text TEXT NOT NULL,"
          " voice_base64 TEXT,"
          " voice_duration_ms INTEGER,"
          " created_at TEXT NOT NULL,"
          " edited_at TEXT,"
          " delivered_at TEXT,"
          " read_at TEXT,"
          " hidden_for_sender INTEGER NOT NULL DEFAULT 0,"
          " hidden_for_receiver INTEGER NOT NULL DEFAULT 0)",
          "CREATE INDEX messages_by_pair ON messages (pair_lo, pair_hi, id)",
          "CREATE INDEX messages_unread ON messages (receiver_id, sender_id) WHERE read_at IS NULL",
          "CREATE INDEX messages_undelivered ON messages (receiver_id) WHERE delivered_at IS NULL",
          "CREATE TABLE dialogs ("
          " owner_id INTEGER NOT NULL REFERENCES users(id),"
          " peer_id INTEGER NOT NULL REFERENCES users(id),"
          " pin_order INTEGER,"
          " pinned_message_id INTEGER,"
          " PRIMARY KEY (owner_id, peer_id))",
          "CREATE INDEX dialogs_by_peer ON dialogs (peer_id)",
      },
      // 2: instances sharing one database: which are alive, whose sockets each holds, and event
      // frames too large to travel in a notification.
      {
          "CREATE TABLE server_instances (instance_id TEXT PRIMARY KEY, heartbeat_ms INTEGER NOT NULL)",
          "CREATE TABLE instance_sockets ("
          " instance_id TEXT NOT NULL REFERENCES server_instances(instance_id) ON DELETE CASCADE,"
          " user_id INTEGER NOT NULL,"
          " PRIMARY KEY (instance_id, user_id))",
          "CREATE INDEX instance_sockets_by_user ON instance_sockets (user_id)",
          "CREATE TABLE realtime_frames ("
          " id INTEGER PRIMARY KEY AUTOINCREMENT,"
          " frame TEXT NOT NULL,"
          " created_ms INTEGER NOT NULL)",
      },
      // 3: user search through a trigram index instead of reading every row: FTS5 on SQLite, kept
      // in step with the users by triggers; pg_trgm on PostgreSQL.
      {
          "-- sqlite\n"
          "CREATE VIRTUAL TABLE users_search USING fts5(search_text, content='users', content_rowid='id',"
          " tokenize='trigram')",
          "-- sqlite\n"
          "CREATE TRIGGER users_search_insert AFTER INSERT ON users BEGIN"
          " INSERT INTO users_search (rowid, search_text) VALUES (new.id, new.search_text); END",
          "-- sqlite\n"
          "CREATE TRIGGER users_search_delete AFTER DELETE ON users BEGIN"
          " INSERT INTO users_search (users_search, rowid, search_text) VALUES ('delete', old.id, old.search_text);"
          " END",
          "-- sqlite\n"
          "CREATE TRIGGER users_search_update AFTER UPDATE OF search_text ON users BEGIN"
          " INSERT INTO users_search (users_search, rowid, search_text) VALUES ('delete', old.id, old.search_text);"
          " INSERT INTO users_search (rowid, search_text) VALUES (new.id, new.search_text); END",
          "-- sqlite\n"
          "INSERT INTO users_search (users_search) VALUES ('rebuild')",
          "-- postgresql\n"
          "CREATE EXTENSION IF NOT EXISTS pg_trgm",
          "-- postgresql\n"
          "CREATE INDEX users_search_trigrams ON users USING gin (search_text gin_trgm_ops)",
          // Username prefixes by LIKE, whatever the database's collation.
          "-- postgresql\n"
          "CREATE INDEX users_username_prefix ON users (username_lower text_pattern_ops)",
      },
      // 4: new search texts go straight into the trigram index. Kept aside in the index's pending
      // list (the default), they are read one by one by every search until a vacuum merges them,
      // and a list of a few thousand makes each search cost milliseconds and the planner prefer a
      // pass over the table.
      {
          "-- postgresql\n"
          "ALTER INDEX users_search_trigrams SET (fastupdate = off)",
          "-- postgresql\n"
          "SELECT gin_clean_pending_list('users_search_trigrams')",
      },
  };
  return migrations;
}
