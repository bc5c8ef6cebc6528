# Services the test command starts for its run and stops at its end. Each
# start_* function exports what the tests read to reach the service.
start_test_services() { :; }
stop_test_services() { :; }
