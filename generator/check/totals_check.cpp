// Totals: every FP row against the sums of its group's AF rows by class, each group
// with exactly one FP row.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "check/checks.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen::check {

namespace {

// Groups are compared field by field in the declared order (organ, unit, type, emission) through
// the defaulted comparison, so both maps below, and therefore result.groups, are ordered by organ
// first and emission last.
struct GroupKey {
  std::string organ, unit, type, emission;
  auto operator<=>(const GroupKey&) const = default;
};

std::string describe(const GroupKey& k) {
  return "órgão " + k.organ + ", unidade " + k.unit + ", folha " + k.type + ", emissão " + dateText(k.emission);
}

// The three class tables share one index, the one classIndex returns: 0 for class O, 1 for the
// blank class, 2 for class E.
constexpr const char* kClassColumns[3] = {"TTPROVORCA", "TTDEDUCOES", "TTPROVEXTR"};
constexpr const char* kClassLabels[3] = {"total de proventos orçamentários", "total de deduções",
                                         "total de proventos extraorçamentários"};
constexpr const char* kClassNames[3] = {"proventos orçamentários (classe O)", "deduções (classe em branco)",
                                        "proventos extraorçamentários (classe E)"};

// The class arrives already trimmed by the query, so a blank class is the empty string here; any
// class other than O, blank or E gets -1, and its rows are counted but summed into no total.
int classIndex(const std::string& trimmedClass) {
  if (trimmedClass == "O") return 0;
  if (trimmedClass.empty()) return 1;
  if (trimmedClass == "E") return 2;
  return -1;
}

// The largest sum the database rounds to cents: its scaled result must fit 64 bits.
constexpr double kLargestRoundableSum = 9.2e16;

struct FpRow {
  long long seq;
  double totals[3];
};

}  // namespace

void checkTotals(db::Connection& sim, const std::string& am, CheckResult& result) {
  std::map<GroupKey, GroupTotals> groups;
  std::map<GroupKey, std::vector<FpRow>> fpRows;
  // Copies the key into the group every time, so a group first met through an AF row or through an
  // FP row carries the same identifying fields.
  auto group = [&](const GroupKey& k) -> GroupTotals& {
    GroupTotals& g = groups[k];
    g.organ = k.organ;
    g.unit = k.unit;
    g.payrollType = k.type;
    g.emission = k.emission;
    return g;
  };

  // The AF sums by class, rounded to cents by the database as the totals step rounds
  // them. A sum the database cannot round (an amount far beyond any payroll's) fails
  // the whole statement: the sums are then read unrounded, and such a group's class is
  // a finding of its own instead of a comparison.
  std::map<GroupKey, std::array<bool, 3>> outOfRange;
  // With rounded false, each class sum that is not below kLargestRoundableSum in magnitude is
  // marked out of range; the negated test also marks a NaN sum.
  auto readAfSums = [&](bool rounded) {
    db::Statement af(sim, std::string("select CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG, trim(CLASSIITEM), ") +
                              (rounded ? "coalesce(round(sum(VLITEMREMU), 2), 0)" : "coalesce(sum(VLITEMREMU), 0)") +
                              ", count(*) from SIMAF where AM = :AM group by 1, 2, 3, 4, 5");
    af.setText("AM", am);
    for (af.open(); af.next();) {
      GroupKey k{text::trimRight(af.asText(0)), text::trimRight(af.asText(1)), text::trimRight(af.asText(2)),
                 text::trimRight(af.asText(3))};
      GroupTotals& g = group(k);
      // afRows counts every AF row of the group, including rows with a NULL or unknown class, so a
      // group with only such rows still counts as having items.
      g.afRows += static_cast<long>(af.asInteger(6));
      if (af.isNull(4)) continue;  // a NULL class is summed into no total
      const int c = classIndex(af.asText(4));
      if (c < 0) continue;
      const double sum = af.asNumber(5);
      if (!rounded && !(std::fabs(sum) < kLargestRoundableSum)) outOfRange[k][static_cast<std::size_t>(c)] = true;
      g.af[c] += sum;
    }
  };
  // Only arithmetic or numeric-out-of-range errors fall back to the unrounded read; any other
  // error is rethrown. The partial sums of the failed read are cleared first so that no class is
  // added twice.
  db::handleRowFault<db::Error>([&] {
    readAfSums(true);
  }, [&](const db::Error& e) {
    if (!e.has(db::kArithmetic) && !e.has(db::kNumericOutOfRange)) throw;
    groups.clear();
    readAfSums(false);
  });

  // Ordering by SEQ makes the first FP row of a group the one with the lowest SEQ, and it lists a
  // doubled group's lines in ascending order.
  db::Statement fp(sim,
                   "select SEQ, CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG, TTPROVORCA, TTDEDUCOES, TTPROVEXTR "
                   "from SIMFP where AM = :AM order by SEQ");
  fp.setText("AM", am);
  for (fp.open(); fp.next();) {
    GroupKey k{text::trimRight(fp.asText(1)), text::trimRight(fp.asText(2)), text::trimRight(fp.asText(3)),
               text::trimRight(fp.asText(4))};
    FpRow row{fp.asInteger(0), {fp.asNumber(5), fp.asNumber(6), fp.asNumber(7)}};
    GroupTotals& g = group(k);
    // Only the first FP row's totals go into the group's reported FP values; every row is still
    // kept in fpRows for the comparisons below.
    if (g.fpRows++ == 0)
      for (int c = 0; c < 3; ++c) g.fp[c] = row.totals[c];
    fpRows[k].push_back(row);
  }

  for (const auto& [k, g] : groups) {
    result.groups.push_back(g);
    auto finding = [&](std::string code, std::string value, std::string field, std::string problem, std::string fix) {
      Finding f;
      f.check = CheckId::Totals;
      f.code = std::move(code);
      f.field = std::move(field);
      f.table = "SIMFP";
      f.group = describe(k);
      f.value = std::move(value);
      f.problem = std::move(problem);
      f.fix = std::move(fix);
      result.findings.push_back(std::move(f));
    };
    // A group has at least one AF or one FP row, so at most one of these two findings applies, and
    // each ends the group's checks.
    if (g.fpRows == 0) {
      finding("af-group-without-fp", std::to_string(g.afRows) + " linhas AF", {},
              "O grupo de pagamento tem itens (AF) mas nenhuma linha de totais (FP).",
              "Gere o mês de novo substituindo o que está gravado (Substituir na janela, --replace-month sem janela); "
              "se a gravação do FP for recusada, veja a seção de recusas.");
      continue;
    }
    if (g.afRows == 0) {
      finding("fp-without-af", "linha " + std::to_string(fpRows[k].front().seq), {},
              "A linha de totais (FP) não tem nenhum item (AF) no seu grupo de pagamento.",
              "Gere o mês de novo substituindo o que está gravado (Substituir na janela, --replace-month sem janela).");
      continue;
    }
    // A doubled group still goes on to the comparisons, so each of its FP rows can also produce
    // its own fp-total-differs findings.
    if (g.fpRows > 1) {
      std::string seqs;
      for (const FpRow& r : fpRows[k]) seqs += (seqs.empty() ? "linhas " : ", ") + std::to_string(r.seq);
      finding("fp-group-doubled", seqs, {},
              "O grupo de pagamento tem " + std::to_string(g.fpRows) +
                  " linhas de totais (FP): o mês foi gerado mais de uma vez.",
              "Gere o mês de novo substituindo o que está gravado: Substituir na janela, --replace-month sem janela "
              "(as linhas e as marcas dos benefícios da competência são refeitas numa só transação).");
    }
    for (int c = 0; c < 3; ++c)
      if (outOfRange[k][static_cast<std::size_t>(c)]) {
        char sum[64];
        std::snprintf(sum, sizeof sum, "%.6g", g.af[c]);
        finding("af-sum-out-of-range", std::string("AF ") + sum, kClassLabels[c],
                "A soma dos itens AF de " + std::string(kClassNames[c]) +
                    " do grupo é grande demais para ser um valor de folha (" + sum +
                    "): o total do FP não pode ser calculado e foi gravado errado.",
                "Procure na folha o evento com o valor absurdo, corrija-o e gere o mês de novo substituindo o que "
                "está gravado (Substituir na janela, --replace-month sem janela).");
      }
    // Both sides are rounded to cents, so the 0.005 tolerance absorbs only floating-point noise:
    // FP 100.00 against AF 99.99 differs by 0.01 and is reported. Out-of-range classes are skipped
    // because they were already reported above.
    for (const FpRow& r : fpRows[k])
      for (int c = 0; c < 3; ++c)
        if (!outOfRange[k][static_cast<std::size_t>(c)] && std::fabs(r.totals[c] - g.af[c]) >= 0.005)
          finding("fp-total-differs", "FP " + money(r.totals[c]) + ", AF " + money(g.af[c]), kClassLabels[c],
                  "O total de " + std::string(kClassNames[c]) + " dos totais da folha (FP, linha " +
                      std::to_string(r.seq) + ") difere da soma dos itens AF do grupo.",
                  "Confira os itens do grupo na folha; depois gere o mês de novo substituindo o que está gravado "
                  "(Substituir na janela, --replace-month sem janela).");
  }
}

}  // namespace gen::check
