# Sourced by the scripts that compare months: the eight SIM tables and a dump of their
# rows, one sorted line a row, so that two months compare with diff.
#   dump_tables DATABASE FOLDER     writes FOLDER/<table>.rows (needs ISC_PASSWORD)
tables=(SIMAP SIMDS SIMIR SIMCR SIMFP SIMAF SIMBS SIMPN)
dump_tables() {
  for t in "${tables[@]}"; do
    echo "set list on; select * from $t;" |
      isql-fb -q -user SYSDBA -password "$ISC_PASSWORD" "$1" | awk 'BEGIN{RS=""} {gsub(/\n/, "|"); print}' |
      sort >"$2/$t.rows"
  done
}
