/*
 * Writes the per-diem step's copies of AP rows. A cheap probe of the competence's payments in
 * RVQW9927 decides whether anything more is read. If there are payments, they are read joined to
 * the month's personnel table, and SIMAP is read once, limited to their CPFs. Each payment whose
 * organ and unit the snapshot does not list for the CPF gets a copy of the person's first snapshot
 * row, with the run's competence, document type, court code, organ and unit put in. Because the
 * snapshot is never reread, two equal payments both produce a row, and the second is refused by
 * key when the held inserts are written.
 */
#include "records/ap_ds_bs_pn/per_diem.h"

#include <unordered_set>
#include <vector>

#include "run/run_context.h"
#include "records/ap_ds_bs_pn/simap_snapshot.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

// A per-diem payment of the competence: the person and the organ and unit charged.
struct PerDiem {
  // All fields are read as text. The CPF is the only key the snapshot is searched by.
  std::string matricula, cpf, organ, unit;
};

// Opens only the first row of a plain select. When the competence has no payment, the join query
// is never prepared, so a column it would need but that is absent causes no error.
bool hasPerDiems(RunContext& ctx) {
  db::Statement query(ctx.payroll(), "select * from rvqw9927 where anodiarias = " +
                                         text::quoted(ctx.args().compYear()) +
                                         " and mesdiarias = " + text::quoted(ctx.args().compMonth()));
  return query.openFirst();
}

// The column indexes are looked up before the query is opened, so a missing column raises a
// database error here. The inner join on matricula drops any payment whose matricula is not in the
// month's personnel table.
std::vector<PerDiem> readPerDiems(RunContext& ctx, const std::string& suffix) {
  const std::string sql = std::string("select \n") + "    d.* \n" + "    ,p.* \n" + "from \n" + "    rvqw9927 d \n" +
                          "inner join " + tableName("rvq001", suffix) + " p on (p.matricula = d.matricula) \n" +
                          "where \n" + "    anodiarias = " + text::quoted(ctx.args().compYear()) +
                          " and mesdiarias = " + text::quoted(ctx.args().compMonth());
  db::Statement query(ctx.payroll(), sql);
  const int matricula = query.column("MATRICULA"), cpf = query.column("CPF"), organ = query.column("CDORGAOSEC"),
            unit = query.column("CDORGAOSET");
  std::vector<PerDiem> rows;
  for (query.open(); query.next();)
    rows.push_back({query.asText(matricula), query.asText(cpf), query.asText(organ), query.asText(unit)});
  return rows;
}

}  // namespace

void writePerDiemRows(RunContext& ctx, const std::string& suffix) {
  if (!hasPerDiems(ctx)) return;
  const std::vector<PerDiem> perDiems = readPerDiems(ctx, suffix);
  std::unordered_set<std::string> cpfs;
  for (const PerDiem& p : perDiems) cpfs.insert(p.cpf);
  // The snapshot is taken after the manager step, so manager rows already written count as
  // present. A payment at a place a manager row filled produces no second row.
  db::Statement selectAll(ctx.payroll(), "select * from simap");
  const SimapSnapshot snapshot = SimapSnapshot::read(selectAll, cpfs);

  const std::size_t organ = simapColumn("CDORGAO"), unit = simapColumn("CDUNIDADE");
  const std::string am = ctx.args().competence().am();
  for (const PerDiem& p : perDiems) {
    // The comparison uses organ and unit only, unlike the manager step, which can also compare
    // bond and act.
    if (snapshot.has(p.cpf, {{organ, p.organ}, {unit, p.unit}})) continue;
    const SimapTexts* source = snapshot.firstOfCpf(p.cpf);
    if (!source) continue;
    SimapValues values;
    // Every column is copied as the snapshot's text. The weekly hours keep their leading zeros,
    // for example "08", where the manager step writes them through an integer.
    for (std::size_t i = 0; i < kSimapColumnCount; ++i) values[i] = (*source)[i];
    values[simapColumn("AM")] = am;
    values[simapColumn("TPDOCUMENT")] = "951";
    values[simapColumn("CDTCMCE")] = ctx.args().codTCM();
    values[organ] = p.organ;
    values[unit] = p.unit;
    values[simapColumn("DTREFDOC")] = am;
    // The subject names matricula and CPF, so a refusal in the run's report can be traced back to
    // the payment.
    insertSimapRow(ctx, values, "MATRICULA " + p.matricula + " CPF " + p.cpf + " (diarias)");
  }
}

}  // namespace gen
