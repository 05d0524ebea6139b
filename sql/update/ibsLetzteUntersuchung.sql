/* The patient's last examination is set when the storing transaction
   commits. The insert of recording parameters notes patient and begin in a
   table private to its transaction (the last noted per patient wins); the
   commit writes them into the patient rows. A store that is rolled back, or
   whose workstation dies or loses its connection before the commit, leaves
   the date as it was, and storing holds no patient row until the commit.
   A lock met there (another workstation sets a date for the same patient
   just then) fails the commit, which the client tries again.
   Each object is checked or replaced, so the script may run again. */

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TBLETZTEUNTERSUCHUNG_')) THEN
    EXECUTE STATEMENT 'CREATE GLOBAL TEMPORARY TABLE TBLETZTEUNTERSUCHUNG_ (
  VCPATSUR_ DOFOREIGNKEY_ NOT NULL,
  DTUNTERSUCHUNGSBEGINN_ DOZEITMARKE_,
  CONSTRAINT PK_TBLETZTEUNTERSUCHUNG_ PRIMARY KEY (VCPATSUR_)
) ON COMMIT DELETE ROWS';
END^

COMMIT^

CREATE OR ALTER TRIGGER TRAITBUPARAUFNPATUPD_ FOR TBUPARAUFN_ ACTIVE AFTER INSERT POSITION 0 AS
DECLARE VARIABLE NSET_ INTEGER;
BEGIN
  IF (NEW.DTUNTERSUCHUNGSBEGINN_ IS NULL OR NEW.VCPATSUR_ IS NULL) THEN
    EXIT;
  UPDATE OR INSERT INTO TBLETZTEUNTERSUCHUNG_ (VCPATSUR_, DTUNTERSUCHUNGSBEGINN_)
    VALUES (NEW.VCPATSUR_, NEW.DTUNTERSUCHUNGSBEGINN_) MATCHING (VCPATSUR_);
  NSET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'TBLETZTEUNTERSUCHUNG_', '1');
END^

/* The date is set in a short transaction of its own, started in the
   commit: the patient row is then locked for that alone, not through the
   store's own commit. A patient row the storing transaction has made or
   changed itself it sets in the storing transaction. */
CREATE OR ALTER TRIGGER TRTCLETZTEUNTERSUCHUNG_ ACTIVE ON TRANSACTION COMMIT POSITION 0 AS
DECLARE VARIABLE VCPATSUR_ VARCHAR(30);
DECLARE VARIABLE DTBEGINN_ TIMESTAMP;
DECLARE VARIABLE NSET_ INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TBLETZTEUNTERSUCHUNG_') IS NULL) THEN
    EXIT;
  FOR SELECT VCPATSUR_, DTUNTERSUCHUNGSBEGINN_ FROM TBLETZTEUNTERSUCHUNG_ INTO :VCPATSUR_, :DTBEGINN_ DO
  BEGIN
    IF (EXISTS(SELECT 1 FROM TBPATIENT_ WHERE VCSURROGAT_ = :VCPATSUR_
                  AND RDB$RECORD_VERSION = CURRENT_TRANSACTION)) THEN
      UPDATE TBPATIENT_ SET DTLETZTEUNTERSUCHUNG_ = :DTBEGINN_ WHERE VCSURROGAT_ = :VCPATSUR_;
    ELSE
      IN AUTONOMOUS TRANSACTION DO
        UPDATE TBPATIENT_ SET DTLETZTEUNTERSUCHUNG_ = :DTBEGINN_ WHERE VCSURROGAT_ = :VCPATSUR_;
  END
  DELETE FROM TBLETZTEUNTERSUCHUNG_;
  NSET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'TBLETZTEUNTERSUCHUNG_', NULL);
END^

SET TERM ; ^
/* @include rights.inc */
