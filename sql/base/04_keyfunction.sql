/* Server-made keys.
   Format: "QS" followed by the next value of GENSURROGAT_, zero-padded to 19
   digits, e.g. QS0000000000000000042: 21 letters and digits, unique across
   all tables and workstations of one database. The user argument is kept for
   the callers' signature udfNewSur_(user) and not used. */

CREATE SEQUENCE GENSURROGAT_;

SET TERM ^ ;

CREATE FUNCTION UDFNEWSUR_ (VCUSER_ VARCHAR(67))
RETURNS VARCHAR(30)
AS
BEGIN
  RETURN 'QS' || LPAD(GEN_ID(GENSURROGAT_, 1), 19, '0');
END^

SET TERM ; ^

COMMIT;
