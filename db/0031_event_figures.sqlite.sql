-- The figures of an event at a location are functions the program registers on each connection.
SELECT 1;
