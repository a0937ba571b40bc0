// Each kind of refusal made to happen by a real insert on a small table, on each
// engine: the explanation names the table, the column, the value, the lengths or
// digits, or the key with this row's values.
#include "sim_rows/refusal_explanation.h"

#include <gtest/gtest.h>

#include "fb/testing/test_database.h"

namespace {

using db::testing::Engine;

// Runs once per engine. Each run creates its own database file in a temporary folder.
class RefusalExplanationTest : public ::testing::TestWithParam<Engine> {
 protected:
  // SIMX holds one column for each kind of refusal: sized text, numeric and integer columns, a
  // date, a not-null column, a check, a primary key, a unique constraint and a unique index.
  void SetUp() override {
    file_ = folder_.path() / "body.fdb";
    db::Connection c = db::Connection::create(params(), 8192, false);
    c.execute(
        "create table SIMX (AM char(6) not null, CPF char(11) not null, NOME varchar(10), VALOR numeric(4,2), "
        "QTD integer, DTNASC date, OBRIG char(3) not null, CODE char(2), TAG char(3), CHK integer check (CHK > 0), "
        "constraint PK_SIMX primary key (AM, CPF), constraint UQ_SIMX_CODE unique (CODE))");
    // The index is created apart from the table, so a key found only by its index name is also
    // covered.
    c.execute("create unique index IX_SIMX_TAG on SIMX (TAG)");
    c.commit();
  }
  db::ConnectParams params() const { return db::testing::paramsFor(GetParam(), file_); }

  db::testing::TempFolder folder_;
  std::filesystem::path file_;
};

constexpr const char* kInsert =
    "INSERT INTO SIMX (AM, CPF, NOME, VALOR, QTD, DTNASC, OBRIG, CODE, TAG, CHK) VALUES (:PARAM, :PARCPF, :PARNOME, "
    ":PARVALOR, :PARQTD, :PARDTNASC, :PAROBRIG, :PARCODE, :PARTAG, :PARCHK)";

// A row that fits, with keys of its own unless told otherwise.
void setGoodRow(db::Statement& insert, const std::string& cpf = "99999999999", const std::string& code = "ZZ",
                const std::string& tag = "ZZZ") {
  // Clearing first keeps a change made by an earlier case from leaking into this row.
  insert.clearParameters();
  insert.setText("PARAM", "202401");
  insert.setText("PARCPF", cpf);
  insert.setText("PARNOME", "ANA");
  insert.setDouble("PARVALOR", 1.5);
  insert.setInteger("PARQTD", 3);
  insert.setText("PARDTNASC", "1980-03-15");
  insert.setText("PAROBRIG", "SIM");
  insert.setText("PARCODE", code);
  insert.setText("PARTAG", tag);
  insert.setInteger("PARCHK", 1);
}

// Builds one refused row per case and checks that each expected fragment is in the explanation.
TEST_P(RefusalExplanationTest, EachKindOfRefusalNamesWhatToFix) {
  db::Connection c = db::Connection::attach(params());
  db::Statement insert(c, kInsert);
  // This stored row supplies the keys that the repeated-key cases copy. Its CPF, CODE and TAG
  // differ from setGoodRow's defaults.
  setGoodRow(insert, "12345678901", "AB", "T1");
  ASSERT_EQ(insert.execute(), 1);

  // Each case changes one value of a good row, so that value alone causes the refusal.
  struct Case {
    const char* what;
    void (*change)(db::Statement&);
    std::vector<std::string> told;  // each in the explanation
  } cases[] = {
      {"text longer than its column",
       [](db::Statement& s) { s.setText("PARNOME", "MARIA DAS GRA\xC7" "AS"); },
       {"SIMX, coluna NOME: o valor \"MARIA DAS GRA\xC3\x87" "AS\" tem 16 caracteres e a coluna aceita 10.",
        "Corrija-o na folha com até 10 caracteres e gere o mês de novo."}},
      {"text too long in one column while another has blanks past its end",
       [](db::Statement& s) {
         // NOME fits once its trailing blanks are dropped, so only CODE, whose "ABC" is still
         // longer than 2, may be named.
         s.setText("PARNOME", "ANA            ");
         s.setText("PARCODE", "ABC  ");
       },
       {"SIMX, coluna CODE: o valor \"ABC\" tem 3 caracteres e a coluna aceita 2."}},
      {"number beyond what the storage holds",
       [](db::Statement& s) { s.setDouble("PARVALOR", 400.25); },
       {"SIMX, coluna VALOR: o valor 400,25 não cabe na coluna, que aceita até 4 dígitos, 2 depois da vírgula "
        "(NUMERIC(4,2))",
        "aumente a coluna"}},
      {"integer beyond an INTEGER column, sent as text",
       [](db::Statement& s) { s.setText("PARQTD", "3000000000"); },
       {"SIMX, coluna QTD: o valor 3000000000 não cabe na coluna, que aceita até 2147483647."}},
      {"repeated primary key",
       [](db::Statement& s) { s.setText("PARCPF", "12345678901"); },
       {"SIMX: já existe uma linha com a chave PK_SIMX (AM \"202401\", CPF \"12345678901\").",
        "confira no cadastro da folha se ele aparece duas vezes"}},
      {"repeated unique constraint",
       [](db::Statement& s) { s.setText("PARCODE", "AB"); },
       {"SIMX: já existe uma linha com a chave UQ_SIMX_CODE (CODE \"AB\")."}},
      {"repeated unique index",
       [](db::Statement& s) { s.setText("PARTAG", "T1"); },
       {"SIMX: já existe uma linha com a chave IX_SIMX_TAG (TAG \"T1\")."}},
      {"required column left empty",
       [](db::Statement& s) { s.setNull("PAROBRIG"); },
       {"SIMX, coluna OBRIG: a coluna é obrigatória e ficou sem valor.", "Preencha o dado no cadastro da folha"}},
      {"text that is no date",
       [](db::Statement& s) { s.setText("PARDTNASC", "31/02/19x0"); },
       {"SIMX, coluna DTNASC: o valor \"31/02/19x0\" não é uma data válida.", "Corrija-o no cadastro da folha"}},
      {"text that is no integer",
       [](db::Statement& s) { s.setText("PARQTD", "4A"); },
       {"SIMX, coluna QTD: o valor \"4A\" não é um número inteiro."}},
      {"any other refusal: a check",
       [](db::Statement& s) { s.setInteger("PARCHK", -1); },
       {"SIMX: o banco de dados recusou a linha (veja o detalhe).", "chame o suporte"}},
  };
  // Shared by all cases, so the table's shape is read on the first refusal that needs it and
  // reused after.
  gen::TableCatalogue catalogue;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Resets to a row whose own keys are free, so a case's single change is the only reason for a
    // refusal.
    setGoodRow(insert);
    k.change(insert);
    try {
      insert.execute();
      // Every case must be refused. A written row fails the case.
      ADD_FAILURE() << "the row was written";
    } catch (const db::Error& e) {
      // The bound parameters carry their described types, which the explanation uses to pick the
      // column, width or kind.
      const std::string told = gen::explainRefusal(catalogue, c, "SIMX", insert.boundParameters(), e);
      // On a miss, both the explanation and the database's own message are printed.
      for (const std::string& part : k.told) EXPECT_NE(told.find(part), std::string::npos) << told << "\n" << e.what();
    }
  }
}

// Each test is named after its engine, so a failure shows which engine refused differently.
INSTANTIATE_TEST_SUITE_P(Engines, RefusalExplanationTest, ::testing::ValuesIn(db::testing::availableEngines()),
                         [](const ::testing::TestParamInfo<Engine>& engine) {
                           return db::testing::engineName(engine.param);
                         });

}  // namespace
