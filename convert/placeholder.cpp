namespace convert {}
