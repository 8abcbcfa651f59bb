// Keeps the fixtures library non-empty before any suite adds a shared fixture.
