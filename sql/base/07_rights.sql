/* Rights. The creating (privileged) account owns every object. The program's
   account EKG may read and write every table and run every procedure. Each
   trigger and procedure holds the rights on what it uses itself, so that an
   account with table and execute rights alone can store rows. */

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VCNAME_ VARCHAR(31);
  DECLARE VCMODULE_ VARCHAR(40);
  DECLARE VCRIGHT_ VARCHAR(60);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL INTO :VCNAME_ DO
    EXECUTE STATEMENT 'GRANT ALL ON ' || VCNAME_ || ' TO USER EKG';

  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :VCNAME_ DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || VCNAME_ || ' TO USER EKG';

  /* dependent types: 2 trigger, 5 procedure, 15 function;
     depended-on types: 0 table, 14 sequence, 15 function */
  FOR SELECT DISTINCT
         CASE D.RDB$DEPENDENT_TYPE WHEN 2 THEN 'TRIGGER ' WHEN 5 THEN 'PROCEDURE ' ELSE 'FUNCTION ' END
           || TRIM(D.RDB$DEPENDENT_NAME),
         CASE D.RDB$DEPENDED_ON_TYPE WHEN 0 THEN 'ALL ON '
                                     WHEN 14 THEN 'USAGE ON SEQUENCE ' ELSE 'EXECUTE ON FUNCTION ' END
           || TRIM(D.RDB$DEPENDED_ON_NAME)
        FROM RDB$DEPENDENCIES D
       WHERE D.RDB$DEPENDENT_TYPE IN (2, 5, 15) AND D.RDB$DEPENDED_ON_TYPE IN (0, 14, 15)
        INTO :VCMODULE_, :VCRIGHT_ DO
    EXECUTE STATEMENT 'GRANT ' || VCRIGHT_ || ' TO ' || VCMODULE_;
END^

COMMIT^

SET TERM ; ^

GRANT EXECUTE ON FUNCTION UDFNEWSUR_ TO USER EKG;
GRANT USAGE ON SEQUENCE GENSURROGAT_ TO USER EKG;

COMMIT;
