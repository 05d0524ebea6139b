/* Load alarm limit: 80 in prescriptions, 0 in units. Only empty values are filled. */

UPDATE TBPATTRKDAT_ SET NAGLAST_ = 80 WHERE NAGLAST_ IS NULL;
UPDATE TBUTRKDAT_ SET NAGLAST_ = 0 WHERE NAGLAST_ IS NULL;
