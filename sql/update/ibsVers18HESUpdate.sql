/* The new flag starts at 0. Only empty values are filled. */

UPDATE TBLZEKGPARAUSW_ SET BHES_ = 0 WHERE BHES_ IS NULL;
