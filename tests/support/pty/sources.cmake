# The pseudo-terminal driver.
target_sources(corvala_test_support PRIVATE
)
