// Test fixtures for the generator: a real body database in a temporary folder with
// the schema of a month, rows inserted by column name, and a front end that records
// what the core asked of it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "run/arguments.h"
#include "body_schema/body_schema.h"
#include "fb/connection.h"
#include "fb/datetime.h"
#include "fb/testing/test_database.h"
#include "run/user_interface.h"

namespace gen::testing {

// A value of a fixture row: NULL, text (8-bit bytes), a number, an integer or a date.
using FixtureValue = std::variant<std::nullptr_t, std::string, double, long long, db::DateTime>;
using FixtureRow = std::vector<std::pair<std::string, FixtureValue>>;

// Inserts one row, columns by name.
void insertRow(db::Connection& connection, const std::string& table, const FixtureRow& row);

class RecordingUi : public UserInterface {
 public:
  struct Message {
    std::string text, caption;
    Icon icon;
  };
  void showMessage(std::string_view text, std::string_view caption, Icon icon) override {
    messages.push_back({std::string(text), std::string(caption), icon});
  }
  void showError(std::string_view text) override { errors.emplace_back(text); }
  // Records the question and gives answer (the unattended choice when unset).
  std::size_t ask(std::string_view text, std::string_view caption, const std::vector<std::string>& choices,
                  std::size_t unattended) override {
    questions.push_back({std::string(text), std::string(caption), choices, unattended});
    return answer.value_or(unattended);
  }
  void gaugeChanged(GaugeId gauge, int position, int maximum) override {
    gauges[gauge] = {position, maximum};
    ++gaugeEvents;
  }
  void processEvents() override { ++eventsProcessed; }
  void showStatus(std::string_view text) override { statuses.emplace_back(text); }

  std::vector<Message> messages;
  std::vector<std::string> errors;
  struct Question {
    std::string text, caption;
    std::vector<std::string> choices;
    std::size_t unattended;
  };
  std::vector<Question> questions;
  std::optional<std::size_t> answer;
  std::map<GaugeId, std::pair<int, int>> gauges;  // position, maximum
  long gaugeEvents = 0;
  long eventsProcessed = 0;
  std::vector<std::string> statuses;
};

// A body database with the tables of a layout, in its own temporary folder, plus a
// drive-map root inside the same folder.
class BodyDatabase {
 public:
  explicit BodyDatabase(schema::BodyLayout layout = {});
  // A connection for setting up rows (commit before the code under test runs).
  db::Connection& setup() { return setup_; }
  void commit() { setup_.commit(); }
  const std::filesystem::path& folder() const { return folder_.path(); }
  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path drives() const { return folder_.path() / "drives"; }
  // The database path the programs get (argument 9): the file itself, or on Windows
  // the file through the test server ("127.0.0.1/3055:/tmp/.../BODY0124.FDB").
  std::string databasePath() const;

  // The sixteen arguments for this body: month tag, month "01", year "2024", organ
  // type "2", day "05", court code "123", phone, link "0", this database, key "SIM",
  // path mode "0", trim "T", benefits "1", days "10", "15", "20". Overrides by
  // position (1-based).
  Arguments arguments(const std::map<int, std::string>& overrides = {}) const;

 private:
  db::testing::TempFolder folder_;
  std::filesystem::path file_;
  schema::BodyLayout layout_;
  db::Connection setup_;
};

}  // namespace gen::testing
