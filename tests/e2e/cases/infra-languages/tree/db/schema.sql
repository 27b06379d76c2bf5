-- noqa: disable=LT05
CREATE FUNCTION f() RETURNS text AS $body$
  SELECT '-- noqa: CP02';  -- inside the dollar quote: text
$body$ LANGUAGE sql;
-- noqa: enable=LT05
SELECT id FROM t -- noqa: AM04
SELECT 1 -- noqa: LT01 -- a reason after it is no directive
