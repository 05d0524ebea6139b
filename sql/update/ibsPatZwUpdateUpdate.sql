/* No referrer yet. Only empty values are filled. */

UPDATE TBPATIENT_ SET
  VCZUWEISERSUR_ = COALESCE(VCZUWEISERSUR_, 0);
