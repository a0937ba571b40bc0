// Builds the population of a sample body from population_rules.h and writes it.
// The same options always give the same rows, byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sample_body/body.h"
#include "body_schema/body_schema.h"
#include "sample_body/population_rules.h"
#include "sample_body/row.h"

namespace sample {

struct PopulationOptions {
  std::string monthTag = "JAN";             // one of JAN FEV MAR ABR MAI JUN JUL AGO SET OUT NOV DEZ
  int year = 2024;                          // 1901 to 2099
  int agents = 200;                         // at least minimumAgents()
  std::vector<std::string> extraSuffixes;   // month letter + Y, Z or C + digit 1-9 ("AY1" in January)
  std::uint64_t seed = 1;
  std::string tipoOrgao = "2";              // organ-type prefix of item codes (SIM_CONCESSOES, ".240")
  bool individualConcessions = true;        // CONFIGSISTEMA.CONCESSAO_IND "T"
};

// The number of traits: each needs its showcase agent.
int minimumAgents();

// 1 to 12 for a month tag ("JAN" -> 1), 0 for anything else (case-sensitive).
int monthNumberOf(std::string_view monthTag);

// Throws std::invalid_argument, with a message naming the option, when the options
// are unusable (unknown month tag, year out of range, too few agents, an extra suffix
// of another month or type, a suffix given twice).
void validate(const PopulationOptions& options);

// The database layout the options need.
schema::BodyLayout layoutFor(const PopulationOptions& options);

// One agent as built: its rows per table and the facts tests look up.
struct AgentRecord {
  int number = 0;  // 1-based; MATRICULA is the number in six digits
  std::string matricula;
  std::string cpf;
  const DepartmentRule* department = nullptr;
  const BondRule* bond = nullptr;
  const PositionRule* position = nullptr;
  std::vector<Trait> traits;

  Row person;                         // RVQ001 (month and extra payrolls)
  Row payroll;                        // RVQDXX02 of the month
  std::vector<Row> movements;         // RVQ017
  std::vector<Row> dependants;        // RVQD9912
  std::vector<Row> benefits;          // BENEFICIO (ID given when written)
  std::vector<Row> perDiems;          // RVQW9927
  std::vector<Row> gestante;          // TB_GESTANTE
  std::vector<Row> concessions;       // SIM_CONCESSOES
  std::map<std::string, Row> extraPayrolls;  // suffix -> RVQDXX02 row of that extra payroll

  bool has(Trait trait) const;
};

struct Population {
  PopulationOptions options;
  std::vector<AgentRecord> agents;
};

// Throws std::invalid_argument as validate().
Population buildPopulation(const PopulationOptions& options);

// What was written: rows per table (full table names) and the agents of each trait
// (trait name -> registrations, ascending).
struct Manifest {
  std::map<std::string, long> rowsPerTable;
  std::map<std::string, std::vector<std::string>> agentsByTrait;
};

// Inserts every row of the population (fixed tables and agents) into a body created
// with layoutFor(population.options), then commits. Throws db::Error from the
// database.
Manifest writePopulation(Body& body, const Population& population);

// For hand-made fixtures: the fixed lists alone (RVQ003, CONFIGSISTEMA, AFASTFOLHA;
// RVQ006, CFG_VINC and RVQ010 of the month and of each extra payroll; RVQ005,
// RVQW9937 and RVQD9930 of the month), not committed.
void writeReferenceTables(Body& body, const PopulationOptions& options);
// An ordinary filed agent of that number that draws no trait (its traits list only
// those that arise by themselves: an accented name, a family allowance, an own-regime
// contribution), whose rows a test may change before writing it. Throws std::invalid_argument for a number below 1.
AgentRecord ordinaryAgent(const PopulationOptions& options, int number);
// Inserts the agent's rows (RVQ001 and RVQDXX02 of the month and of the extra
// payrolls it has rows for, RVQ017, RVQD9912, BENEFICIO, RVQW9927, TB_GESTANTE,
// SIM_CONCESSOES), not committed.
void writeAgent(Body& body, const AgentRecord& agent, const PopulationOptions& options);

}  // namespace sample
